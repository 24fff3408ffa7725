#pragma once

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace engine {
class Collider;
} // namespace engine

class GamePlayManager;
class TrainMovementScript;
class TriggerPropertiesForTrain;

/// What the campaign's sensor (TrainCollisionHandler) and the race's
/// (TrainCollisionMultiPlayerHandler) share: the state they keep about the volume the engine is
/// in, and the volumes both treat alike. Each sensor keeps its own rules for switches, crashes
/// and whatever else it reads differently, and hands the rest here.
class TrainTriggerSensor : public engine::Behaviour {
public:
    bool IsEngine = false; // scene
    bool mb_IsStationTriggered = false;
    engine::Ref<TriggerPropertiesForTrain> _TriggerScript;
    engine::Ref<engine::Collider> _cCollider;
    bool isAI = false;
    std::string _Particle = "CrashEffect"; // prefab of the crash effect

    /// Switches off the station-stop zone the train is in, if any.
    void DisableCollider();

protected:
    /// Reads the properties of the volume the engine has entered. A volume without them may be an
    /// instruction volume: it shows its step once, switches itself off and returns null, as does
    /// any other volume without properties.
    TriggerPropertiesForTrain* EnterVolume(engine::Collider& other);
    /// The volumes both sensors treat alike; any other kind is left alone. `movement` is the
    /// train a speed limit applies to.
    void HandleSharedVolume(engine::Collider& other, TriggerPropertiesForTrain& t, GamePlayManager& gpm,
                            TrainMovementScript* movement);
    /// Reads the properties of the volume the engine has left and handles its leaving. Returns
    /// true when the engine left the station-stop zone it was in without stopping; the zone is
    /// switched off then.
    bool LeaveVolume(engine::Collider& other);
};
