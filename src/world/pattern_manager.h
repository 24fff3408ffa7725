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

    engine::Ref<engine::GameObject> stationGroup; // platform, passengers and markers of the station
    double routeLength = 0.0;                     // metres from tail to head along the route
    double routeStart = kNotLaid;                 // where the section begins along the line as laid now
    static constexpr double kNotLaid = -1.0e9;

    /// Places this section so that it starts at `anchor`'s head, continuing the line.
    void LayAfter(const PatternScript& anchor);

    void Start() override;
    /// A served station is retired: its stop zone off, its stop point and road blocker gone.
    void RetireStation();
    /// Puts the section back as it was first laid: through rails, traffic at its start, dark
    /// signals, crossings and the station armed, passengers back on the platform.
    void ResetForReuse();
    /// Shows or hides the station group (a level may pass a section's station by).
    void ShowStation(bool show);
    /// Arms or disarms the volume that asks for the next section.
    void EnableGenerator(bool enable);
};

/// How the endless mode picks its next section.
enum class ePATTERN_GENERATION : int { Random = 0, Queue = 1, levels = 2 };

/// The volume near a section's end that asks for the next section when the train reaches it.
class PatternController : public engine::Behaviour {
public:
    void OnTriggerEnter(engine::Collider& other) override;
};

/// Moves a decorative object along a fixed path: once (mode 0) or round and round (mode 1).
class PathHandler : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> transformObject;
    float mSpeed = 20.0f; // seconds for one pass
    std::vector<glm::vec3> path;
    int mode = 1;

    void Start() override;
    void OnPathComplete() {}
};

/// The sections of the scene and which one the train is on. In the endless scene it chains
/// sections without end, resetting each one it brings round again.
class PatternManager : public engine::Behaviour {
public:
    static PatternManager* Instance();
    static int currentPatternId;
    static int nextPatternId;
    static int previousPatternId;

    bool isEndlessScene = false; // scene: only the endless scene runs the chaining start
    ePATTERN_GENERATION PatternsGeneration = ePATTERN_GENERATION::Random;
    std::vector<engine::Ref<PatternScript>> Patterns;
    std::vector<std::string> skyboxes;
    std::vector<engine::Ref<engine::GameObject>> particles; // weather effects
    int startPatternID = 0;
    int randonNum = 0;
    int LapCount = 0;
    int sectionsLaid = 0; // sections placed ahead so far (for the report)
    std::string currentSky;
    glm::vec3 fogColor{0.75f, 0.82f, 0.9f};
    bool inTunnel = false;

    void Awake() override;
    void Start() override;
    PatternScript* Pattern(int id) const;
    void ApplySky(int id);
    void SetToNextPattern();
    int RequestToGenerateRandomNumber(int _previousPatternId, int _currentPatternId, int size);
    /// Weather for a section; tunnels switch it off.
    void RequestToEnableEffect(int _currentPattern, bool isTunnelEnter);
    void OnRequestToResetTrack();
    static void ResetStatics();

private:
    static engine::Ref<PatternManager> _instance;
};
