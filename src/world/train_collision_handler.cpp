/*
 * Turns the physics contacts of the player's train into game events. Trigger volumes count for the
 * engine alone and go to the GamePlayManager or to the shared sensor code, while a hit on an
 * obstacle by any car with a handler during play becomes a crash and ends in OnLevelFailed.
 * Colliders met on the way are kept in static references that outlast the call, and EnableCollider
 * uses one of them to re-arm a stop. The rest works the arms of level crossings and asks for a
 * direction reset when the train enters an endless pattern.
 */
#include "world/train_collision_handler.h"

#include "engine/core/engine.h"
#include "engine/core/expect.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/tween/tween.h"
#include "frontend/sound_controller.h"
#include "run/game_play_manager.h"
#include "state/global_variables.h"
#include "state/process_state.h"
#include "world/ai_way_point_movement.h"
#include "world/camera_smooth_follow.h"
#include "world/train_movement_script.h"
#include "world/trigger_properties_for_train.h"

engine::Ref<TrainCollisionHandler> TrainCollisionHandler::_mee;
engine::Ref<engine::Collider> TrainCollisionHandler::finalStopCol;
engine::Ref<engine::Collider> TrainCollisionHandler::disabledCollider;
engine::Ref<engine::Collider> TrainCollisionHandler::AiMovingTrainCollider;

namespace {
const ProcessState::Group kTrainCollisionHandlerState{"TrainCollisionHandler",
                                                      &TrainCollisionHandler::ResetStatics};
} // namespace

void TrainCollisionHandler::ResetStatics() {
    _mee.reset();
    finalStopCol.reset();
    disabledCollider.reset();
    AiMovingTrainCollider.reset();
}

void TrainCollisionHandler::Start() {
    _mee = this;
}

void TrainCollisionHandler::OnTriggerEnter(engine::Collider& other) {
    // Carriages pass through the same volumes, so without this test one volume would be handled
    // again for each car.
    if (!IsEngine) {
        return;
    }
    engine::GameObject& volume = other.gameObject();
    engine::Log("game")->debug("the engine enters {}", volume.name);
    TriggerPropertiesForTrain* t = EnterVolume(other);
    GamePlayManager* gpm = GamePlayManager::Instance();
    // The order matters: a volume with no trigger properties returns quietly, and the missing
    // manager is reported only when there is something to dispatch.
    if (!t ||
        !engine::Expect(gpm, "game", "the engine entered '" + volume.name + "' with no GamePlayManager")) {
        return;
    }
    switch (t->mTriggerState) {
    case eTRIGGER_STATE::DirectionChangeEnable:
        // The switch is taken to be the volume's parent; a volume without a parent clears the
        // reference, so no earlier switch stays selected.
        gpm->PathChanger_obj =
            volume.transform().parent() ? &volume.transform().parent()->gameObject() : nullptr;
        gpm->mDirectionToChange = t->ArmedDirection();
        break;
    case eTRIGGER_STATE::DirectionChangeDisable:
        // Past the switch, the manager lets go of it, and the volume then gets the same shared
        // handling as the default case.
        gpm->PathChanger_obj.reset();
        HandleSharedVolume(other, *t, *gpm, TrainMovementScript::Instance());
        break;
    default:
        HandleSharedVolume(other, *t, *gpm, TrainMovementScript::Instance());
        break;
    }
}

void TrainCollisionHandler::OnTriggerExit(engine::Collider& other) {
    if (!IsEngine) {
        return;
    }
    if (LeaveVolume(other)) {
        // Left without stopping: the zone is remembered so a crash reversal can re-arm it.
        finalStopCol = &other;
    }
}

void TrainCollisionHandler::OnCollisionEnter(const engine::Collision& collision) {
    if (GlobalVariables::mGameState != eGAME_STATE::GamePlay || !collision.gameObject ||
        collision.gameObject->tag != _sObstacleTag) {
        return;
    }
    ++crashes;
    if (auto* sound = SoundController::Instance()) {
        sound->TrainCrash();
    }
    if (auto* camera = CameraSmoothFollowWithRotation::Instance()) {
        camera->Shake(kCrashShakeSeconds, kCrashShakeAmplitude);
    }
    engine::Engine& e = gameObject().engine();
    if (engine::GameObject* effect = e.Instantiate(_Particle, &transform())) {
        effect->tag = "Explosions";
        // With no contact point the effect stays where Instantiate put it under this car.
        if (!collision.contacts.empty()) {
            effect->transform().SetPosition(collision.contacts.front().point);
        }
    }
    // Switched off so the same collider cannot cause another crash at once, and remembered in
    // disabledCollider.
    if (collision.collider) {
        collision.collider->SetEnabled(false);
        disabledCollider = collision.collider;
    }
    GamePlayManager::normalDirectionDuration = 8;
    // An obstacle whose parent carries AIWayPointMovement is a moving train: it is halted, its
    // collider is kept apart, and the duration becomes 10 instead of 8.
    engine::Transform* parent = collision.gameObject->transform().parent();
    if (parent) {
        if (auto* ai = parent->gameObject().GetComponent<AIWayPointMovement>()) {
            AiMovingTrainCollider = collision.collider;
            ai->mb_IsStart = false;
            GamePlayManager::normalDirectionDuration = 10;
        }
    }
    // Comes last, so the remembered colliders and the duration are already set when the manager
    // handles the failure.
    lFailCall();
}

// Switches on the handler's own stop collider and the one last left without stopping; either may
// be empty. The obstacle in disabledCollider is not switched back on here.
void TrainCollisionHandler::EnableCollider() {
    if (_cCollider) {
        _cCollider->SetEnabled(true);
    }
    if (finalStopCol) {
        finalStopCol->SetEnabled(true);
    }
}

void TrainCollisionHandler::lFailCall() {
    if (auto* gpm = GamePlayManager::Instance()) {
        gpm->OnLevelFailed();
    }
}

// Level crossings --------------------------------------------------------------------------------------

void OnTriggerFunctionalities::OnTriggered() {
    if (mTriggerState == static_cast<int>(eTRIGGER_STATE::HornGateClose)) {
        OnHornTriggerEnter();
    }
    // Disarmed after the first trigger, so the arms are not lowered again until one of the reset
    // methods sets the state back.
    mTriggerState = static_cast<int>(eTRIGGER_STATE::None);
}

// Turns each arm to an x angle of 0 over one second, keeping its y and z angles.
void OnTriggerFunctionalities::OnHornTriggerEnter() {
    for (auto& arm : _ArrayOfGameObjects) {
        if (arm) {
            engine::Tween::rotateLocal(
                arm.get(),
                {0.0f, arm->transform().localEulerAngles().y, arm->transform().localEulerAngles().z}, 1.0f)
                .setEase(engine::EaseType::Linear);
        }
    }
}

// Re-arms the crossing and puts the arms up at once, without a tween; 310 degrees is the same as
// -50, the raised angle.
void OnTriggerFunctionalities::OnHornReset() {
    mTriggerState = static_cast<int>(eTRIGGER_STATE::HornGateClose);
    for (auto& arm : _ArrayOfGameObjects) {
        if (arm) {
            glm::vec3 e = arm->transform().localEulerAngles();
            e.x = 310.0f;
            arm->transform().SetLocalEulerAngles(e);
        }
    }
}

// Re-arms the crossing but leaves the arms where they are.
void OnTriggerFunctionalities::OnHornResetTrigger() {
    mTriggerState = static_cast<int>(eTRIGGER_STATE::HornGateClose);
}

void ValueHandler::OnTriggerEnter(engine::Collider& other) {
    // The collider may sit on a child such as a wheel, so the tag is looked for on the root above
    // its body as well as on the collider's own object; either one is enough.
    engine::GameObject* body = other.attachedBodyObject() ? other.attachedBodyObject() : &other.gameObject();
    engine::GameObject& root = body->transform().root()->gameObject();
    if (root.tag != "TrainDriver" && other.gameObject().tag != "TrainDriver") {
        return;
    }
    if (auto* gpm = GamePlayManager::Instance()) {
        gpm->RequestToResetDirectionChangeValue();
    }
}
