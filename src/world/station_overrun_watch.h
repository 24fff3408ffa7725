#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace engine {
class Collider;
} // namespace engine

/// Tells the driver who ran past a station without stopping that the stop can still be made by
/// backing up, and opens the stop zone again for it: the zone is shut as the train leaves it, so
/// without this a reversing train would roll through the platform without being counted.
class StationOverrunWatch : public engine::Behaviour {
public:
    static constexpr const char* kMessage = "Missed the station: reverse to it";

    engine::Ref<engine::Collider> stopZone;
    float zoneLength = 0.0f;

    void Update() override;
};
