#pragma once

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "world/track_change_handler.h"

namespace engine {
class Collider;
}

/// The station of a track section.
struct StationInfo {
    engine::Ref<engine::Collider> _StationTrigger;
    engine::Ref<engine::GameObject> _StationStopPoint;
    engine::Ref<engine::GameObject> _StationRoadBlocker;
};

/// One track section as laid in the scene: its switches in the order the train meets them and
/// its station.
class PatternScript : public engine::Behaviour {
public:
    std::vector<TrackInfo> _scrTrackChange;
    StationInfo _StationInfo;
    std::vector<engine::Ref<engine::GameObject>> passengers;

    /// A served station is retired: its stop zone off, its stop point and road blocker gone.
    void RetireStation();
};

/// The sections of the scene and which one the train is on.
class PatternManager : public engine::Behaviour {
public:
    static PatternManager* Instance();
    static int currentPatternId;
    static int nextPatternId;

    std::vector<engine::Ref<PatternScript>> Patterns;
    std::vector<std::string> skyboxes;
    std::string currentSky;

    void Awake() override;
    PatternScript* Pattern(int id) const;
    void ApplySky(int id);
    /// Switches a section's weather or tunnel effect.
    void RequestToEnableEffect(int id, bool enable);
    /// The passengers of the current section walk aboard (they vanish 4 s later).
    void OnStationReacheStartAniamtion();
    bool tunnelEffect = false;

private:
    static engine::Ref<PatternManager> _instance;
};
