#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

class PatternScript;

/// Where a trackside object stands along the line: metres along its section's route, and so
/// along the whole line once the section is laid. A driver reads it off the line-side boards;
/// the autopilot plans with it.
class RouteMarker : public engine::Behaviour {
public:
    double routeDistance = 0.0; // within the section (or along the whole line without one)
    double length = 0.0;
    engine::Ref<PatternScript> section;

    /// Metres from the start of the line as laid now; far behind for a section not in use.
    double RouteDistance() const;
};
