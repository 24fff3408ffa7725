#pragma once

#include <optional>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace engine {
class Collider;
} // namespace engine

/// Tells the driver who ran past a station without stopping that the stop can still be made by
/// backing up, and opens the stop zone again for it: the zone is shut as the train leaves it, so
/// without this a reversing train would roll through the platform without being counted. The
/// message stands on the HUD (see DrivingAids) for as long as the train is past the platform.
class StationOverrunWatch : public engine::Behaviour {
public:
    static constexpr const char* kMessage = "Missed the station: reverse to it";

    engine::Ref<engine::Collider> stopZone;
    float zoneLength = 0.0f;

    void Update() override;
    /// Whether the train has run past this station unserved and is still beyond its platform.
    bool Overrun() const { return overrun_; }

private:
    /// How far the engine is past the middle of the stop zone, along the zone (metres); nothing
    /// while the scene has no engine.
    std::optional<float> PastMiddle() const;

    bool overrun_ = false;
};
