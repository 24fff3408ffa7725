#pragma once

#include <array>
#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/render/render_types.h"

namespace engine {
class Collider;
}

/// What a signal shows.
enum class e_TRAIN_SIGNAL : std::int32_t { Red = 0, Green = 1, Yellow = 2 };

/// A signal protecting a stretch that another train crosses. It sits on the approach volume: the
/// player's train turns it red there, and it clears only once the other train has passed its
/// own volume (AITrainSignalHandler). Until then its exit volume at the signal is armed, and
/// reaching it is a violation.
class TrainSignalHandler : public engine::Behaviour {
public:
    e_TRAIN_SIGNAL mCurrentSignal = e_TRAIN_SIGNAL::Red;
    std::array<engine::Ref<engine::GameObject>, 2> SignalEffect; // [0] red state, [1] green state
    engine::Ref<engine::GameObject> mg_signalRed; // its child 0, if any, swings away on clearing
    engine::Ref<engine::GameObject> mg_signalGreen;
    engine::Ref<engine::Collider> _trainAlertEntryCollider;
    engine::Ref<engine::Collider> _trainAlertExitCollider;
    engine::Ref<engine::Collider> AISignalCollider;
    float multiplayerSignalTime = 0.0f;

    void Start() override;
    /// Shows red: the red effect and lamp on, the green ones off. Looks at no current state.
    void SetSignalToRed();
    /// Clears the signal: disarms the exit volume, shows green, swings the red lamp's plate away
    /// (once: the plate is moved out from under the lamp) and turns both effects off after 5 s.
    void SetSignalToGreen();
    /// Back to the dark state of a freshly laid section: red, nothing lit, every volume armed.
    void _AITrainSignalReset();
    /// Same as SetSignalToRed; for binding in the scene.
    void OnTrainPassedToGreenSignal();
};

/// On a volume on the other train's path: that train passing it clears the signal.
class AITrainSignalHandler : public engine::Behaviour {
public:
    engine::Ref<TrainSignalHandler> _trainSignalHandler;

    void OnTriggerEnter(engine::Collider& other) override;
};

/// A self-timed signal with a turning arm: once set to red it clears itself after
/// `mf_TargetTime` seconds.
class TrainSignalController : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> mg_signalIndicator; // the arm
    e_TRAIN_SIGNAL mCurrentSignal = e_TRAIN_SIGNAL::Red;
    float mf_Timer = 0.0f;
    float mf_TargetTime = 100.0f;
    bool mb_IsEnableUpdate = false;
    std::array<engine::Ref<engine::GameObject>, 2> SignalEffect;
    engine::Material _Materials;
    float f_AngelRed = 0.0f;
    float f_AngleGreen = 90.0f;
    float f_AngleYellow = 45.0f;
    engine::Ref<engine::Collider> _trainAlertExitCollider;
    engine::Ref<engine::Collider> _trainAlertEntryCollider; // the volume that sets it to red
    e_TRAIN_SIGNAL initialSignal = e_TRAIN_SIGNAL::Red;     // scene: the state it is laid in

    void Awake() override { mCurrentSignal = initialSignal; }
    void Start() override;
    void Update() override;
    /// Arm down, red effect on, and the red timer running.
    void SetSignaltoRed();
    /// Back to the state it was laid in, for a section that comes round again.
    void _SignalReset();

private:
    void SetSignaltoGreen();
    void disableEffect();
    float AngleFor(e_TRAIN_SIGNAL s) const;
};

/// On a signal's approach volume for a self-timed signal: the player's train arriving sets the
/// controller to red (the job a scene binding does for it).
class SignalControllerTrigger : public engine::Behaviour {
public:
    engine::Ref<TrainSignalController> controller;

    void OnTriggerEnter(engine::Collider& other) override;
};
