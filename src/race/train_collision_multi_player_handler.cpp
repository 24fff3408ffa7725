#include "race/train_collision_multi_player_handler.h"

#include "engine/core/engine.h"
#include "engine/core/instance_slot.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "frontend/sound_controller.h"
#include "race/train_multi_player_manager.h"
#include "run/game_play_manager.h"
#include "run/instruction_trigger_script.h"
#include "run/level_enabler.h"
#include "state/game_random.h"
#include "state/global_variables.h"
#include "world/signals.h"
#include "world/trackside.h"
#include "world/train_break_script.h"
#include "world/train_collision_handler.h"
#include "world/train_movement_script.h"
#include "world/train_static_camera.h"
#include "world/trigger_properties_for_train.h"

engine::Ref<TrainCollisionMultiPlayerHandler> TrainCollisionMultiPlayerHandler::_instance;

TrainCollisionMultiPlayerHandler* TrainCollisionMultiPlayerHandler::Instance() {
    return engine::FindInstance(_instance);
}

namespace {
bool RaceIsOn() {
    auto* manager = TrainMultiPlayerManager::Instance();
    return manager && manager->isAIEnabled;
}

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

void TrainCollisionMultiPlayerHandler::Awake() {
    if (!_trainMovementScript) {
        if (auto* movement = gameObject().GetComponent<TrainMovementScript>()) {
            _trainMovementScript = movement;
            movement->SetEnabled(false);
        }
    }
}

void TrainCollisionMultiPlayerHandler::OnTriggerEnter(engine::Collider& other) {
    if (!RaceIsOn() || !IsEngine) {
        return;
    }
    engine::GameObject& volume = other.gameObject();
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
    bool check = false;
    switch (t.mTriggerState) {
    case eTRIGGER_STATE::SpeedLimiter:
        if (_trainMovementScript) {
            _trainMovementScript->ResetSpeedLimiterValues(t.SpeedLimit);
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
        if (t.mb_IsFakeDirectionAvalaiable) {
            gpm->mDirectionToChange = t.mFakeDirection;
        } else {
            gpm->mDirectionToChange = t.mDirection;
            check = true;
        }
        break;
    case eTRIGGER_STATE::StationStop:
        _cCollider = &other;
        mb_IsStationTriggered = true;
        break;
    case eTRIGGER_STATE::DirectionChangeDisable:
        if (LevelEnabler::TrainDirection == 1) {
            gpm->mDirectionToChange = eDIRECTION_TO_CHANGE::None;
        } else if (LevelEnabler::TrainDirection == -1) {
            gpm->mDirectionToChange = t.mDirection;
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
        check = true;
        break;
    case eTRIGGER_STATE::RightTrainStationTrigger:
        gpm->mb_IsStationLeftSide = false;
        check = true;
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
    case eTRIGGER_STATE::TrainSignalAlertMP:
        if (auto* signal = volume.GetComponent<TrainSignalHandler>()) {
            StartRaceSignal(volume, signal->multiplayerSignalTime);
        }
        check = true;
        break;
    case eTRIGGER_STATE::TrainSignalAlertExitMP:
        gpm->OnSignalBrokeMP();
        // The first deciding event wins; a level-complete after the race ended would pay a loser.
        if (GlobalVariables::mGameState != eGAME_STATE::GamePlay) {
            break;
        }
        if (isAI) {
            gpm->OnLevelCompleted();
        } else {
            gpm->OnLevelFailed();
        }
        break;
    default:
        break;
    }
    if (check) {
        AiCheck(t);
    }
}

void TrainCollisionMultiPlayerHandler::StartRaceSignal(engine::GameObject& volume, float seconds) {
    auto* signal = volume.GetComponent<TrainSignalHandler>();
    if (!signal) {
        return;
    }
    signal->SetSignalToRed();
    if (auto* box = volume.GetComponent<engine::BoxCollider>()) {
        box->SetEnabled(false);
    }
    engine::Ref<TrainSignalHandler> ref(signal);
    Invoke(
        "raceSignal" + std::to_string(timers_++),
        [ref] {
            if (ref) {
                ref->SetSignalToGreen();
            }
        },
        seconds);
}

void TrainCollisionMultiPlayerHandler::UseAIBreakLater(float delay) {
    Invoke(
        "aiBrake" + std::to_string(timers_++),
        [] {
            if (auto* brake = TrainBreakScript::Instance()) {
                brake->UseAIBreak();
            }
        },
        delay);
}

void TrainCollisionMultiPlayerHandler::AiCheck(TriggerPropertiesForTrain& trigger) {
    if (!isAI) {
        return;
    }
    TrainMultiPlayerManager* manager = TrainMultiPlayerManager::Instance();
    GamePlayManager* gpm = GamePlayManager::Instance();
    if (!manager || !gpm) {
        return;
    }
    switch (trigger.mTriggerState) {
    case eTRIGGER_STATE::DirectionChangeEnable:
        // A switch laid to stay straight has no branch to throw; throwing "none" would take the
        // next switch's turn.
        if (trigger.mDirection == eDIRECTION_TO_CHANGE::None) {
            return;
        }
        chancesToFail = GameRandom::Range(100);
        if (manager->inteligenceLevel <= kMissingSkill && chancesToFail < kMissChance) {
            engine::Log("game")->info("the opponent misses switch with draw {}", chancesToFail);
            return;
        }
        gpm->ChangeAIDirection(trigger.mDirection);
        break;
    case eTRIGGER_STATE::TrainSignalAlertMP: {
        UseAIBreakLater(kAIBrakeDelay);
        auto* signal = trigger.gameObject().GetComponent<TrainSignalHandler>();
        const float red = signal ? signal->multiplayerSignalTime : 0.0f;
        engine::Ref<TrainCollisionMultiPlayerHandler> self(this);
        Invoke(
            "aiGo" + std::to_string(timers_++),
            [self] {
                if (self) {
                    self->ApplySpeetoAI();
                }
            },
            red);
        break;
    }
    case eTRIGGER_STATE::LeftTrainStationTrigger:
    case eTRIGGER_STATE::RightTrainStationTrigger:
        UseAIBreakLater(kAIBrakeDelay);
        break;
    default:
        break;
    }
}

void TrainCollisionMultiPlayerHandler::ApplySpeetoAI() {
    if (auto* brake = TrainBreakScript::Instance()) {
        brake->PostAIBreak();
    }
    TrainMultiPlayerManager* manager = TrainMultiPlayerManager::Instance();
    if (auto* gpm = GamePlayManager::Instance(); gpm && manager) {
        gpm->f_DiffInSpeed_AI = manager->ThrottleFor(manager->inteligenceLevel);
    }
}

void TrainCollisionMultiPlayerHandler::OnTriggerExit(engine::Collider& other) {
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
            other.SetEnabled(false);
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

void TrainCollisionMultiPlayerHandler::OnCollisionEnter(const engine::Collision& collision) {
    if (!RaceIsOn() || GlobalVariables::mGameState != eGAME_STATE::GamePlay || !collision.gameObject ||
        collision.gameObject->tag.empty()) {
        return;
    }
    GamePlayManager* gpm = GamePlayManager::Instance();
    if (!gpm) {
        return;
    }
    const std::string& tag = collision.gameObject->tag;
    if (tag == "Obstacle") {
        const glm::vec3 at =
            collision.contacts.empty() ? transform().position() : collision.contacts.front().point;
        // The carriages leave the rails and may tumble.
        engine::Transform* root = transform().root();
        if (auto* movement = root->gameObject().GetComponent<TrainMovementScript>()) {
            movement->OnCollisionDisableLimits();
        }
        if (auto* sound = SoundController::Instance()) {
            sound->TrainCrash();
        }
        CreateParticleOnCollision(at);
        engine::GameObject* view = gameObject().engine().CreateObject("LevelFailedCameraView", &transform());
        view->transform().SetPosition(at);
        if (isAI) {
            gpm->OnLevelCompleted();
        } else {
            gpm->OnLevelFailed();
        }
    } else if (tag == "RaceWin") {
        gpm->IsGameResult = true;
        if (isAI) {
            gpm->OnLevelFailed();
        } else {
            gpm->OnLevelCompleted();
        }
    }
}

void TrainCollisionMultiPlayerHandler::DisableCollider() {
    if (_cCollider) {
        _cCollider->SetEnabled(false);
    }
}

void TrainCollisionMultiPlayerHandler::CreateParticleOnCollision(const glm::vec3& pos) {
    if (engine::GameObject* effect = gameObject().engine().Instantiate(_Particle, &transform())) {
        effect->tag = "Explosions";
        effect->transform().SetPosition(pos);
    }
}
