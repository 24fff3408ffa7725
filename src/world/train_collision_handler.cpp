#include "world/train_collision_handler.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/tween/tween.h"
#include "frontend/sound_controller.h"
#include "run/game_play_manager.h"
#include "run/instruction_trigger_script.h"
#include "run/level_enabler.h"
#include "state/global_variables.h"
#include "world/ai_way_point_movement.h"
#include "world/camera_smooth_follow.h"
#include "world/trackside.h"
#include "world/train_movement_script.h"
#include "world/trigger_properties_for_train.h"

engine::Ref<TrainCollisionHandler> TrainCollisionHandler::_mee;
engine::Ref<engine::Collider> TrainCollisionHandler::finalStopCol;
engine::Ref<engine::Collider> TrainCollisionHandler::disabledCollider;
engine::Ref<engine::Collider> TrainCollisionHandler::AiMovingTrainCollider;

void TrainCollisionHandler::ResetStatics() {
    _mee.reset();
    finalStopCol.reset();
    disabledCollider.reset();
    AiMovingTrainCollider.reset();
}

void TrainCollisionHandler::Start() {
    _mee = this;
}

namespace {
e_INSTRUCTION_STATE StepFor(e_INSTRUCTION_TRIGGER trigger) {
    switch (trigger) {
    case e_INSTRUCTION_TRIGGER::SpeedTrigger:
        return e_INSTRUCTION_STATE::SpeedLimit;
    case e_INSTRUCTION_TRIGGER::ChangeDirectionLeft_Trigger:
        return e_INSTRUCTION_STATE::ChangeDirection_Left;
    case e_INSTRUCTION_TRIGGER::ChangeDirectionRight_Trigger:
        return e_INSTRUCTION_STATE::ChangeDirection_Right;
    case e_INSTRUCTION_TRIGGER::HornTrigger:
        return e_INSTRUCTION_STATE::Horn;
    case e_INSTRUCTION_TRIGGER::StationStopTrigger:
        return e_INSTRUCTION_STATE::Break;
    case e_INSTRUCTION_TRIGGER::AITrainSignalTrigger:
        return e_INSTRUCTION_STATE::Signals;
    default:
        return e_INSTRUCTION_STATE::NoInstruction;
    }
}
} // namespace

void TrainCollisionHandler::OnTriggerEnter(engine::Collider& other) {
    if (!IsEngine) {
        return;
    }
    engine::GameObject& volume = other.gameObject();
    engine::Log("game")->debug("the engine enters {}", volume.name);
    _TriggerScript = volume.GetComponent<TriggerPropertiesForTrain>();
    GamePlayManager* gpm = GamePlayManager::Instance();
    if (!_TriggerScript) {
        auto* instruction = volume.GetComponent<InstructionTriggerScript>();
        if (!instruction || instruction->mTriggerState == e_INSTRUCTION_TRIGGER::NoTrigger) {
            return;
        }
        if (instruction->mTriggerState == e_INSTRUCTION_TRIGGER::SpeedTrigger) {
            GlobalVariables::mInsTrigger = e_INSTRUCTION_TRIGGER::SpeedTrigger;
        }
        other.SetEnabled(false);
        if (gpm) {
            gpm->SetInstructionVisibleOnTrigger(StepFor(instruction->mTriggerState));
        }
        return;
    }
    if (!gpm) {
        return;
    }
    TriggerPropertiesForTrain& t = *_TriggerScript;
    switch (t.mTriggerState) {
    case eTRIGGER_STATE::SpeedLimiter:
        if (auto* train = TrainMovementScript::Instance()) {
            train->ResetSpeedLimiterValues(t.SpeedLimit);
        }
        break;
    case eTRIGGER_STATE::Horn:
        gpm->OnResetHornBool(true);
        break;
    case eTRIGGER_STATE::HornGateClose:
        if (auto* crossing = volume.GetComponent<OnTriggerFunctionalities>()) {
            crossing->OnTriggered();
        }
        break;
    case eTRIGGER_STATE::DirectionChangeEnable:
        gpm->PathChanger_obj =
            volume.transform().parent() ? &volume.transform().parent()->gameObject() : nullptr;
        gpm->mDirectionToChange = t.ArmedDirection();
        break;
    case eTRIGGER_STATE::StationStop:
        _cCollider = &other;
        mb_IsStationTriggered = true;
        break;
    case eTRIGGER_STATE::DirectionChangeDisable:
        gpm->PathChanger_obj.reset();
        if (LevelEnabler::TrainDirection == 1) {
            gpm->mDirectionToChange = eDIRECTION_TO_CHANGE::None;
        } else if (LevelEnabler::TrainDirection == -1) {
            gpm->mDirectionToChange = t.mDirection; // backing into a switch zone meets its exit first
        }
        break;
    case eTRIGGER_STATE::AITrainStart:
    case eTRIGGER_STATE::AICarStart:
        if (auto* starter = volume.GetComponent<TrainAIEnableOnTrigger>()) {
            starter->OnTriggerToEnableAIMovement();
        }
        break;
    case eTRIGGER_STATE::TrainSignalAlert:
        if (auto* signal = volume.GetComponent<TrainSignalHandler>()) {
            signal->SetSignalToRed();
        }
        if (auto* box = volume.GetComponent<engine::BoxCollider>()) {
            box->SetEnabled(false);
        }
        break;
    case eTRIGGER_STATE::TrainSignalAlertExit:
        gpm->OnSignalBroke();
        break;
    case eTRIGGER_STATE::LeftTrainStationTrigger:
        gpm->mb_IsStationLeftSide = true;
        break;
    case eTRIGGER_STATE::RightTrainStationTrigger:
        gpm->mb_IsStationLeftSide = false;
        break;
    case eTRIGGER_STATE::StaticCameraEntry:
        if (auto* spot = volume.GetComponent<TrainStaticCamera>()) {
            gpm->OnStaticCameraEntry(spot->_staticCameraTransform ? &spot->_staticCameraTransform->transform()
                                                                  : nullptr);
        }
        break;
    case eTRIGGER_STATE::StaticCameraExit:
        gpm->OnStaticCameraExit();
        break;
    case eTRIGGER_STATE::TunnelStaticCameraEntry:
        gpm->OnTunnelEnterTrain(true);
        break;
    case eTRIGGER_STATE::TunnelStaticCameraExit:
        gpm->OnTunnelEnterTrain(false);
        break;
    default:
        break;
    }
}

void TrainCollisionHandler::OnTriggerExit(engine::Collider& other) {
    if (!IsEngine) {
        return;
    }
    _TriggerScript = other.gameObject().GetComponent<TriggerPropertiesForTrain>();
    if (!_TriggerScript) {
        return;
    }
    switch (_TriggerScript->mTriggerState) {
    case eTRIGGER_STATE::StationStop:
        if (_cCollider.get() == &other) {
            // Left without stopping: the zone is remembered so a crash reversal can re-arm it.
            other.SetEnabled(false);
            finalStopCol = &other;
            _cCollider.reset();
        }
        mb_IsStationTriggered = false;
        break;
    case eTRIGGER_STATE::Horn:
        if (auto* gpm = GamePlayManager::Instance()) {
            gpm->OnResetHornBool(false);
        }
        other.gameObject().SetActive(false);
        break;
    default:
        break;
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
        if (!collision.contacts.empty()) {
            effect->transform().SetPosition(collision.contacts.front().point);
        }
    }
    if (collision.collider) {
        collision.collider->SetEnabled(false);
        disabledCollider = collision.collider;
    }
    GamePlayManager::normalDirectionDuration = 8;
    engine::Transform* parent = collision.gameObject->transform().parent();
    if (parent) {
        if (auto* ai = parent->gameObject().GetComponent<AIWayPointMovement>()) {
            AiMovingTrainCollider = collision.collider;
            ai->mb_IsStart = false;
            GamePlayManager::normalDirectionDuration = 10;
        }
    }
    lFailCall();
}

void TrainCollisionHandler::DisableCollider() {
    if (_cCollider) {
        _cCollider->SetEnabled(false);
    }
}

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
    mTriggerState = static_cast<int>(eTRIGGER_STATE::None);
}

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

void OnTriggerFunctionalities::OnHornResetTrigger() {
    mTriggerState = static_cast<int>(eTRIGGER_STATE::HornGateClose);
}

void ValueHandler::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject* body = other.attachedBodyObject() ? other.attachedBodyObject() : &other.gameObject();
    engine::GameObject& root = body->transform().root()->gameObject();
    if (root.tag != "TrainDriver" && other.gameObject().tag != "TrainDriver") {
        return;
    }
    if (auto* gpm = GamePlayManager::Instance()) {
        gpm->RequestToResetDirectionChangeValue();
    }
}
