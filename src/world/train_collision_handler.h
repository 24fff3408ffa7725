#pragma once

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "world/train_trigger_sensor.h"

namespace engine {
class Collider;
struct Collision;
} // namespace engine

/// The player's train's sensor: the engine's handler dispatches every trigger volume it enters
/// or leaves; any handler of the train turns contact with an obstacle into a crash.
class TrainCollisionHandler : public TrainTriggerSensor {
public:
    /// The last handler started; EnableCollider is called on it after a crash reversal.
    static TrainCollisionHandler* mee() { return _mee.get(); }
    static engine::Ref<engine::Collider> finalStopCol;
    static engine::Ref<engine::Collider> disabledCollider;
    static engine::Ref<engine::Collider> AiMovingTrainCollider;

    std::string _sObstacleTag = "Obstacle";
    int crashes = 0; // contacts that counted as crashes
    /// The camera's jolt at a crash: short, and small enough to keep the wreck in view.
    static constexpr float kCrashShakeSeconds = 0.6f;
    static constexpr float kCrashShakeAmplitude = 0.35f;

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    void EnableCollider();
    void lFailCall();

    /// Forgets the crash and station memories (a new scene starts clean).
    static void ResetStatics();

private:
    static engine::Ref<TrainCollisionHandler> _mee;
};

/// On a level-crossing volume: lowers the barriers once when the train arrives.
class OnTriggerFunctionalities : public engine::Behaviour {
public:
    int mTriggerState = 3; // eTRIGGER_STATE::HornGateClose when armed
    std::vector<engine::Ref<engine::GameObject>> _ArrayOfGameObjects; // the two barrier arms

    void OnTriggered();
    void OnHornTriggerEnter();
    void OnHornReset();
    void OnHornResetTrigger();
};

/// On the volume at the start of an endless-mode pattern.
class ValueHandler : public engine::Behaviour {
public:
    void OnTriggerEnter(engine::Collider& other) override;
};
