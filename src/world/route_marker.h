#pragma once

#include "engine/core/behaviour.h"

/// Where a trackside object stands along the line, in metres from the start of the level's
/// track, as the route is laid. A driver reads it off the line-side boards; the autopilot plans
/// with it.
class RouteMarker : public engine::Behaviour {
public:
    double routeDistance = 0.0;
    double length = 0.0;
};
