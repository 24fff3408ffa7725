/*
 * Runs two kinds of signal, both of which show red or green through a pair of effect objects. A
 * TrainSignalHandler turns green when an object tagged Obstacle enters an AITrainSignalHandler
 * volume. A TrainSignalController turns red when the player's train enters a
 * SignalControllerTrigger, then counts down in Update and turns green by itself. Turning green
 * disarms the exit alert collider in both, and their reset methods arm it again so that a track
 * section can be reused.
 */
#include "world/signals.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/tween/tween.h"

namespace {

// Empty references are skipped here and in Arm, so a signal may be set up without some of its
// parts.
void Show(const engine::Ref<engine::GameObject>& o, bool on) {
    if (o) {
        o->SetActive(on);
    }
}

void Arm(const engine::Ref<engine::Collider>& c, bool on) {
    if (c) {
        c->SetEnabled(on);
    }
}

/// The player's train, whichever of its colliders it is.
bool IsPlayerTrain(engine::Collider& other) {
    engine::GameObject* body = other.attachedBodyObject() ? other.attachedBodyObject() : &other.gameObject();
    // Looking at the root lets a collider deep inside the train count; the second test accepts a
    // collider whose own object has the tag.
    return body->transform().root()->gameObject().tag == "TrainDriver" ||
           other.gameObject().tag == "TrainDriver";
}

// Waits without holding up the frame. It keeps a reference to the signal, which must therefore
// outlive the wait.
engine::Routine EffectsOffAfter(TrainSignalHandler& signal, double seconds) {
    co_await engine::Wait(seconds);
    Show(signal.SignalEffect[0], false);
    Show(signal.SignalEffect[1], false);
}

} // namespace

// TrainSignalHandler -----------------------------------------------------------------------------------

void TrainSignalHandler::Start() {
    Show(SignalEffect[0], false);
    Show(SignalEffect[1], false);
    // Only a red start sets the lamps; for other states they stay as the scene has them.
    if (mCurrentSignal == e_TRAIN_SIGNAL::Red) {
        Show(mg_signalRed, true);
        Show(mg_signalGreen, false);
    }
}

void TrainSignalHandler::SetSignalToRed() {
    mCurrentSignal = e_TRAIN_SIGNAL::Red;
    Show(SignalEffect[0], true);
    Show(SignalEffect[1], false);
    Show(mg_signalRed, true);
    Show(mg_signalGreen, false);
}

void TrainSignalHandler::SetSignalToGreen() {
    Arm(_trainAlertExitCollider, false);
    mCurrentSignal = e_TRAIN_SIGNAL::Green;
    Show(SignalEffect[0], false);
    Show(SignalEffect[1], true);
    if (mg_signalRed && mg_signalRed->transform().childCount() > 0) {
        engine::GameObject& plate = mg_signalRed->transform().GetChild(0)->gameObject();
        // The x and y angles are kept, so the plate turns about z alone, to 180 degrees in half a
        // second.
        const glm::vec3 e = plate.transform().localEulerAngles();
        engine::Tween::rotateLocal(&plate, {e.x, e.y, 180.0f}, 0.5f);
        // Moved out from under the lamp it stays where it is as a part of its own, so a second
        // clearing finds nothing to swing.
        plate.transform().SetParent(mg_signalRed->transform().parent(), true);
    }
    Show(mg_signalGreen, true);
    StartRoutine(EffectsOffAfter(*this, 5.0));
}

// The state goes back to Red but both lamps stay dark until SetSignalToRed or SetSignalToGreen
// lights one.
void TrainSignalHandler::_AITrainSignalReset() {
    mCurrentSignal = e_TRAIN_SIGNAL::Red;
    Show(SignalEffect[0], false);
    Show(SignalEffect[1], false);
    Show(mg_signalRed, false);
    Show(mg_signalGreen, false);
    Arm(_trainAlertExitCollider, true);
    Arm(_trainAlertEntryCollider, true);
    Arm(AISignalCollider, true);
    if (auto* box = gameObject().GetComponent<engine::BoxCollider>()) {
        box->SetEnabled(true);
    }
}

void TrainSignalHandler::OnTrainPassedToGreenSignal() {
    SetSignalToRed();
}

// AITrainSignalHandler ---------------------------------------------------------------------------------

void AITrainSignalHandler::OnTriggerEnter(engine::Collider& other) {
    if (other.gameObject().tag != "Obstacle") {
        return;
    }
    if (_trainSignalHandler) {
        _trainSignalHandler->SetSignalToGreen();
    } else {
        engine::Log("game")->warn("{}: no signal to clear", gameObject().name);
    }
    // One entry is enough: with the box off, later objects do not clear the signal again.
    if (auto* box = gameObject().GetComponent<engine::BoxCollider>()) {
        box->SetEnabled(false);
    }
}

// TrainSignalController --------------------------------------------------------------------------------

float TrainSignalController::AngleFor(e_TRAIN_SIGNAL s) const {
    // Start and _SignalReset place the indicator at these angles directly. The swings in
    // SetSignaltoRed and SetSignaltoGreen use fixed angles of 0 and 90 degrees instead.
    switch (s) {
    case e_TRAIN_SIGNAL::Green:
        return f_AngleGreen;
    case e_TRAIN_SIGNAL::Yellow:
        return f_AngleYellow;
    default:
        return f_AngelRed;
    }
}

void TrainSignalController::Start() {
    Show(SignalEffect[0], false);
    Show(SignalEffect[1], false);
    if (mg_signalIndicator) {
        mg_signalIndicator->transform().SetLocalEulerAngles({AngleFor(mCurrentSignal), 0.0f, 0.0f});
    }
}

void TrainSignalController::_SignalReset() {
    mCurrentSignal = initialSignal;
    mf_Timer = 0.0f;
    mb_IsEnableUpdate = false;
    Show(SignalEffect[0], false);
    Show(SignalEffect[1], false);
    if (mg_signalIndicator) {
        // A swing still under way would overwrite the angle set on the next line, so it is stopped
        // first.
        engine::Tween::cancel(mg_signalIndicator.get());
        mg_signalIndicator->transform().SetLocalEulerAngles({AngleFor(mCurrentSignal), 0.0f, 0.0f});
    }
    if (_trainAlertExitCollider) {
        _trainAlertExitCollider->SetEnabled(true);
    }
    if (_trainAlertEntryCollider) {
        _trainAlertEntryCollider->SetEnabled(true);
    }
}

void TrainSignalController::SetSignaltoRed() {
    mCurrentSignal = e_TRAIN_SIGNAL::Red;
    if (mg_signalIndicator) {
        engine::Tween::rotateLocal(mg_signalIndicator.get(), {0.0f, 0.0f, 0.0f}, 0.5f)
            .setEase(engine::EaseType::Linear);
    }
    Show(SignalEffect[0], true);
    Show(SignalEffect[1], false);
    // Starts the countdown in Update that ends with the signal turning green.
    mb_IsEnableUpdate = true;
}

void TrainSignalController::Update() {
    if (!mb_IsEnableUpdate) {
        return;
    }
    mf_Timer += engine::Time::deltaTime();
    // The time must exceed the target, not just reach it: with a target of 10 s and frames of 0.5
    // s, frame 20 brings the timer to 10 and frame 21 turns the signal green.
    if (mf_Timer > mf_TargetTime) {
        // The state is set here because SetSignaltoGreen changes only the collider, the indicator
        // and the effects.
        mCurrentSignal = e_TRAIN_SIGNAL::Green;
        mf_Timer = 0.0f;
        mb_IsEnableUpdate = false;
        SetSignaltoGreen();
    }
}

void TrainSignalController::SetSignaltoGreen() {
    Arm(_trainAlertExitCollider, false);
    if (mg_signalIndicator) {
        engine::Tween::rotateLocal(mg_signalIndicator.get(), {90.0f, 0.0f, 0.0f}, 0.5f)
            .setEase(engine::EaseType::Linear);
    }
    Show(SignalEffect[0], false);
    Show(SignalEffect[1], true);
    // The green effect shows for five seconds; the indicator stays at green after it goes off.
    Invoke(
        "disableEffect", [this] { disableEffect(); }, 5.0f);
}

void TrainSignalController::disableEffect() {
    Show(SignalEffect[1], false);
}

// SignalControllerTrigger ------------------------------------------------------------------------------

void SignalControllerTrigger::OnTriggerEnter(engine::Collider& other) {
    if (!IsPlayerTrain(other)) {
        return;
    }
    if (controller) {
        controller->SetSignaltoRed();
    }
    // Switched off after the train's first collider, so the ones that follow do not turn the
    // signal red again.
    if (auto* box = gameObject().GetComponent<engine::BoxCollider>()) {
        box->SetEnabled(false);
    }
}
