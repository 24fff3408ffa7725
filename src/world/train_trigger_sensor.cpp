/*
 * Interprets the trigger volumes the engine enters and leaves. EnterVolume finds out what a volume
 * is and deals with instruction volumes itself; the properties it returns are what
 * HandleSharedVolume acts on, and LeaveVolume ends the station and horn effects. Between entry and
 * exit, _cCollider and mb_IsStationTriggered hold the current station zone, which the movement
 * script uses to recognise a stop.
 */
#include "world/train_trigger_sensor.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "run/game_play_manager.h"
#include "run/instruction_trigger_script.h"
#include "run/level_enabler.h"
#include "state/global_variables.h"
#include "world/signals.h"
#include "world/trackside.h"
#include "world/train_collision_handler.h"
#include "world/train_movement_script.h"
#include "world/train_static_camera.h"
#include "world/trigger_properties_for_train.h"

namespace {
// A trigger kind without a case maps to NoInstruction, so a new kind that should show a step needs
// its own line here.
e_INSTRUCTION_STATE InstructionStepFor(e_INSTRUCTION_TRIGGER trigger) {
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

// Only the collider is switched off; the reference and the station flag keep their values.
void TrainTriggerSensor::DisableCollider() {
    if (_cCollider) {
        _cCollider->SetEnabled(false);
    }
}

TriggerPropertiesForTrain* TrainTriggerSensor::EnterVolume(engine::Collider& other) {
    engine::GameObject& volume = other.gameObject();
    // Overwritten on each entry, and left null when the volume has no properties, so it describes
    // the latest volume entered or left.
    _TriggerScript = volume.GetComponent<TriggerPropertiesForTrain>();
    if (_TriggerScript) {
        return _TriggerScript.get();
    }
    // Reached only when there are no track properties: a volume carrying both components is
    // treated as a track trigger and its instruction is not shown.
    auto* instruction = volume.GetComponent<InstructionTriggerScript>();
    if (!instruction || instruction->mTriggerState == e_INSTRUCTION_TRIGGER::NoTrigger) {
        return nullptr;
    }
    if (instruction->mTriggerState == e_INSTRUCTION_TRIGGER::SpeedTrigger) {
        GlobalVariables::mInsTrigger = e_INSTRUCTION_TRIGGER::SpeedTrigger;
    }
    // Switched off before the manager is looked up, so the volume is used up even when there is no
    // manager to show the step.
    other.SetEnabled(false);
    if (auto* gpm = GamePlayManager::Instance()) {
        gpm->SetInstructionVisibleOnTrigger(InstructionStepFor(instruction->mTriggerState));
    }
    return nullptr;
}

void TrainTriggerSensor::HandleSharedVolume(engine::Collider& other, TriggerPropertiesForTrain& t,
                                            GamePlayManager& gpm, TrainMovementScript* movement) {
    engine::GameObject& volume = other.gameObject();
    switch (t.mTriggerState) {
    case eTRIGGER_STATE::SpeedLimiter:
        // Without a movement script the limit is ignored, since it is that script which passes it
        // on to the manager.
        if (movement) {
            movement->ResetSpeedLimiterValues(t.SpeedLimit);
        }
        break;
    case eTRIGGER_STATE::Horn:
        // Paired with LeaveVolume, which sends false when the engine leaves the horn volume.
        gpm.OnResetHornBool(true);
        break;
    case eTRIGGER_STATE::HornGateClose:
        if (auto* crossing = volume.GetComponent<OnTriggerFunctionalities>()) {
            crossing->OnTriggered();
        }
        break;
    case eTRIGGER_STATE::StationStop:
        // The collider's identity is kept so that LeaveVolume can tell this zone from another
        // station volume.
        _cCollider = &other;
        mb_IsStationTriggered = true;
        break;
    case eTRIGGER_STATE::DirectionChangeDisable:
        // Driving forward, the engine has passed the switch and the choice of branch is cleared.
        // In reverse the plain mDirection is armed; ArmedDirection() is not consulted, so a fake
        // direction has no effect here.
        if (LevelEnabler::TrainDirection == 1) {
            gpm.mDirectionToChange = eDIRECTION_TO_CHANGE::None;
        } else if (LevelEnabler::TrainDirection == -1) {
            gpm.mDirectionToChange = t.mDirection; // backing into a switch zone meets its exit first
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
        // Switching off the volume's box after the signal turns red keeps the alert from firing
        // again on another pass.
        if (auto* box = volume.GetComponent<engine::BoxCollider>()) {
            box->SetEnabled(false);
        }
        break;
    case eTRIGGER_STATE::TrainSignalAlertExit:
        gpm.OnSignalBroke();
        break;
    case eTRIGGER_STATE::LeftTrainStationTrigger:
        // MoveDoors reads this side when it is called, so the side trigger has to be met before
        // the doors are worked at that station.
        gpm.mb_IsStationLeftSide = true;
        break;
    case eTRIGGER_STATE::RightTrainStationTrigger:
        gpm.mb_IsStationLeftSide = false;
        break;
    case eTRIGGER_STATE::StaticCameraEntry:
        if (auto* spot = volume.GetComponent<TrainStaticCamera>()) {
            gpm.OnStaticCameraEntry(spot->_staticCameraTransform ? &spot->_staticCameraTransform->transform()
                                                                 : nullptr);
        }
        break;
    case eTRIGGER_STATE::StaticCameraExit:
        gpm.OnStaticCameraExit();
        break;
    case eTRIGGER_STATE::TunnelStaticCameraEntry:
        gpm.OnTunnelEnterTrain(true);
        break;
    case eTRIGGER_STATE::TunnelStaticCameraExit:
        gpm.OnTunnelEnterTrain(false);
        break;
    // Switch entries and the two MP signal kinds end up here, untouched, for the sensor that calls
    // this to handle.
    default:
        break;
    }
}

bool TrainTriggerSensor::LeaveVolume(engine::Collider& other) {
    _TriggerScript = other.gameObject().GetComponent<TriggerPropertiesForTrain>();
    if (!_TriggerScript) {
        return false;
    }
    bool passed = false;
    switch (_TriggerScript->mTriggerState) {
    case eTRIGGER_STATE::StationStop:
        // Leaving the recorded zone switches it off, forgets it and reports it as passed. Leaving
        // any other station volume returns false, yet the flag below is cleared in both cases.
        if (_cCollider.get() == &other) {
            other.SetEnabled(false);
            _cCollider.reset();
            passed = true;
        }
        mb_IsStationTriggered = false;
        break;
    case eTRIGGER_STATE::Horn:
        if (auto* gpm = GamePlayManager::Instance()) {
            gpm->OnResetHornBool(false);
        }
        // The whole horn object is deactivated, so it serves one pass; the manager's horn state is
        // reset first.
        other.gameObject().SetActive(false);
        break;
    default:
        break;
    }
    return passed;
}
