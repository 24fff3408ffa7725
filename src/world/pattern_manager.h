#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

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

class AIWayPointMovement;
class TrainSignalHandler;
class OnTriggerFunctionalities;

/// One waiting passenger and where it stood.
struct CharacterInfo {
    engine::Ref<engine::GameObject> _Character;
    glm::vec3 _InitialPosition{0.0f}; // local
};

/// The horn zone and barriers of a road level crossing.
struct RoadCrossingInfo {
    engine::Ref<engine::GameObject> hornCollider;
    engine::Ref<OnTriggerFunctionalities> onTrigger;
};

/// The horn zone of a pedestrian crossing.
struct CrowdCrossingInfo {
    engine::Ref<engine::GameObject> hornCollider;
};

/// One track section as laid in the scene: where the next one joins, its switches in the order
/// the train meets them, its traffic, signals, crossings, station and passengers.
class PatternScript : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> head;                // where the next section's root goes
    engine::Ref<engine::GameObject> tail;                // the section's start
    engine::Ref<engine::GameObject> nextPatternGenerate; // carries the PatternController volume
    std::vector<TrackInfo> _scrTrackChange;
    std::vector<engine::Ref<AIWayPointMovement>> _AIWayPointMovement;
    std::vector<engine::Ref<TrainSignalHandler>> _AISignalHandler;
    std::vector<CrowdCrossingInfo> _CrowdCrossingInfo;
    std::vector<RoadCrossingInfo> _RoadCrossingInfo;
    StationInfo _StationInfo;
    std::vector<CharacterInfo> _characterInfo;
    std::string displayName;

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
    bool tunnelEffect = false;

private:
    static engine::Ref<PatternManager> _instance;
};
