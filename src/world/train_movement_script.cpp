/*
 * Drives one train each frame from the throttle and brake held by GamePlayManager. LateUpdate
 * reports the distance, switches the engine body's constraints with the game state, measures speed
 * from the first wheel, then applies wheel torque and tests for a station stop. The order matters,
 * because torque and stop test both read the speed just measured. Doors, lights and the release of
 * constraints are separate calls that work on the lists of parts the train was given.
 */
#include "world/train_movement_script.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/engine.h"
#include "engine/core/expect.h"
#include "engine/core/instance_slot.h"
#include "engine/physics/rigid_body.h"
#include "engine/tween/tween.h"
#include "run/game_play_manager.h"
#include "run/level_enabler.h"
#include "run/run_policy.h"
#include "state/global_variables.h"
#include "ui_kit/text_util.h"
#include "world/train_collision_handler.h"

engine::Ref<TrainMovementScript> TrainMovementScript::_instance;

TrainMovementScript* TrainMovementScript::Instance() {
    return engine::FindInstance(_instance);
}

void TrainMovementScript::Awake() {
    // The first train to wake takes the slot; a later one leaves it alone while it is set.
    if (!_instance) {
        _instance = this;
    }
}

// Both trains read the one controller, and isOpponent picks the field. With no controller the
// throttle is 0, which also makes the speed cap 0, so no driving torque is applied.
float TrainMovementScript::getSpeed() const {
    GamePlayManager* gpm = GamePlayManager::Instance();
    if (!gpm) {
        return 0.0f;
    }
    return isOpponent ? gpm->f_DiffInSpeed_AI : gpm->f_DiffInSpeed;
}

bool TrainMovementScript::getBreak() const {
    GamePlayManager* gpm = GamePlayManager::Instance();
    if (!gpm) {
        return false;
    }
    return isOpponent ? gpm->mb_IsAIBreak : gpm->mb_IsBreak;
}

void TrainMovementScript::Start() {
    SetLights(false);
    // Needs _CompartmentDoors filled by now, since the doors slide from wherever their leaves
    // stand.
    OpenDoor();
    ResetSpeedLimiterValues(60);
}

void TrainMovementScript::ResetSpeedLimiterValues(int SpeedLimit) {
    m_iSpeedLimiterValue = SpeedLimit;
    if (auto* gpm = GamePlayManager::Instance()) {
        gpm->SetSpeedLimit(SpeedLimit);
    }
}

void TrainMovementScript::SetLights(bool isVisible) {
    lightsOn_ = isVisible;
    for (auto& light : _TrainLights) {
        if (light) {
            light->SetActive(isVisible);
        }
    }
}

void TrainMovementScript::LateUpdate() {
    GamePlayManager* gpm = GamePlayManager::Instance();
    const eGAME_STATE state = GlobalVariables::mGameState;

    // 1. Distance.
    if (RunPolicy::Current().MeasuresDistance() && _EngineRigidBody && gpm) {
        const float z = _EngineRigidBody->transform().localPosition.z;
        // At or behind the origin the last reading stays. A z of 1250 gives 2.5 and shows as
        // "2.50".
        if (z > 0.0f) {
            gpm->InGameDistance = z / 500.0f;
            char text[32];
            std::snprintf(text, sizeof text, "%.2f", gpm->InGameDistance);
            SetText(gpm->_KMText, text);
        }
    }

    // 2. The engine body's constraints follow the state: held states release them, driving
    //    states lock the vertical position only.
    if (_EngineRigidBody) {
        const bool driving = state == eGAME_STATE::GamePlay || state == eGAME_STATE::Pause ||
                             state == eGAME_STATE::Instruction;
        const bool held = state == eGAME_STATE::InitialDelay || state == eGAME_STATE::LevelComplete ||
                          state == eGAME_STATE::LevelFailed || state == eGAME_STATE::Station ||
                          state == eGAME_STATE::ExitPopUp || state == eGAME_STATE::Rate;
        // ISKinematic remembers which group was applied last, so constraints are written only on a
        // change. States in neither group keep what is set.
        if (ISKinematic && driving) {
            ISKinematic = false;
            _EngineRigidBody->constraints = engine::RigidbodyConstraints::FreezePositionY;
        } else if (!ISKinematic && held) {
            ISKinematic = true;
            _EngineRigidBody->constraints = engine::RigidbodyConstraints::None;
        }
    }

    // 3. Held before the run starts.
    if (state == eGAME_STATE::InitialDelay) {
        // Clearing the drive value makes the first blend of the run start from zero.
        _fTrainMoveVelocity = 0.0f;
        return;
    }
    // 4. Measure, move, check the station stop.
    if (_WheelRigidBodys.empty() || !_WheelRigidBodys[0]) {
        return;
    }
    const float v = glm::length(_WheelRigidBodys[0]->velocity());
    // Squared velocity is cut to a whole number and divided by 5 as integers: 10 gives 100 / 5 =
    // 20, while 2 gives 4 / 5 = 0. Slow rolling therefore already reads as speed 0.
    m_fTrainSpeed = static_cast<float>(static_cast<int>(v * v) / 5);
    UpdateWheelRigidBodies();
    CheckForStationStop();
}

void TrainMovementScript::RedefineMaximumLimitOfTrain() {
    // The throttle scales the cap: 0.5 with a maximum of 120 gives 60. Throttles outside 0 to 1
    // are held to the ends. _fMaxSpeedOfTrain must not be negative, as std::clamp needs ordered
    // bounds.
    currentMaxSpeed = std::clamp(_fMaxSpeedOfTrain * getSpeed(), 0.0f, _fMaxSpeedOfTrain);
}

namespace {
/// The part of the way to its target a blend at `rate` per second covers in `dt`: the same
/// curve whether it is taken in many short frames or a few long ones.
float BlendShare(float rate, float dt) {
    // A rate of 5 over 0.02 s covers 1 - exp(-0.1), about 0.095 of the gap. A negative rate counts
    // as 0 and moves nothing.
    return 1.0f - std::exp(-std::max(rate, 0.0f) * dt);
}
} // namespace

void TrainMovementScript::UpdateWheelRigidBodies() {
    if (_WheelRigidBodys.empty() || GlobalVariables::mGameState != eGAME_STATE::GamePlay) {
        return;
    }
    RedefineMaximumLimitOfTrain();
    ISBreak = getBreak();
    const float dt = engine::Time::deltaTime();
    for (auto& wheel : _WheelRigidBodys) {
        if (!wheel) {
            continue;
        }
        // The brake wins over either direction and applies a fixed backward torque, whatever the
        // throttle.
        if (ISBreak) {
            _fTrainMoveVelocity = -5.0f;
            wheel->AddRelativeTorque({-5.0f, 0.0f, 0.0f});
        } else if (LevelEnabler::TrainDirection == 1) {
            const float target = getSpeed() * static_cast<float>(_iConstantForMoveVelocity);
            fTrainMaximumTorque = target;
            // The blend rate falls with speed: 0.009 below 5, 0.001 from 5 to 40, 0.0001 above, so
            // the torque builds fastest near standstill.
            dragSpeed = m_fTrainSpeed > 40.0f ? 0.0001f : m_fTrainSpeed < 5.0f ? 0.009f : 0.001f;
            _fTrainMoveVelocity += (target - _fTrainMoveVelocity) * BlendShare(dragSpeed, dt);
            // After braking the value starts at -5; lifting it to 0.1 keeps the forward branch
            // from pushing backwards.
            if (_fTrainMoveVelocity <= 0.0f) {
                _fTrainMoveVelocity = 0.1f;
            }
            // At or above the cap no torque is added and the train coasts. A closed throttle makes
            // the cap 0, so this never passes then.
            if (m_fTrainSpeed < currentMaxSpeed) {
                wheel->AddRelativeTorque(
                    {_fTrainMoveVelocity * static_cast<float>(LevelEnabler::TrainDirection), 0, 0});
            }
        } else if (LevelEnabler::TrainDirection == -1) {
            // Reverse aims for half the forward torque: a throttle of 0.6 and a constant of 1000
            // give 300 instead of 600.
            const float target = getSpeed() * (static_cast<float>(_iConstantForMoveVelocity) * 0.5f);
            fTrainMaximumTorque = target;
            // At speed 1 or below, with ReverseDone unset, the previous dragSpeed stays in use.
            if (m_fTrainSpeed > 1.0f && !LevelEnabler::ReverseDone) {
                dragSpeed = 5.0f;
            } else if (LevelEnabler::ReverseDone) {
                dragSpeed = 10.0f;
            }
            _fTrainMoveVelocity += (target - _fTrainMoveVelocity) * BlendShare(dragSpeed, dt);
            // Speed carries no sign, so the same cap serves backing up. Once ReverseDone is set, a
            // fixed limit of 5 replaces it.
            if ((m_fTrainSpeed < currentMaxSpeed && !LevelEnabler::ReverseDone) ||
                (m_fTrainSpeed < 5.0f && LevelEnabler::ReverseDone)) {
                wheel->AddRelativeTorque({_fTrainMoveVelocity * -1.0f, 0.0f, 0.0f});
            }
        }
    }
}

// Speed 0 alone is not enough, because rounding hides slow motion: a wheel velocity of 1.5 gives 2
// / 5 = 0 yet still fails the limit of 1.0 on the raw velocity.
void TrainMovementScript::CheckForStationStop() {
    if (GlobalVariables::mGameState != eGAME_STATE::GamePlay || !RunPolicy::Current().ServesStations() ||
        m_fTrainSpeed > 0.0f || !_scrEngineColliderScript ||
        !_scrEngineColliderScript->mb_IsStationTriggered || _WheelRigidBodys.empty() ||
        !_WheelRigidBodys[0] || glm::length(_WheelRigidBodys[0]->velocity()) > 1.0f) {
        return;
    }
    // Cleared before the checks below, so one trigger is judged once and not again next frame.
    _scrEngineColliderScript->mb_IsStationTriggered = false;
    GamePlayManager* gpm = GamePlayManager::Instance();
    if (!engine::Expect(gpm, "game", "the train stopped at a station with no GamePlayManager") ||
        gpm->isReverse || gpm->levelCrashed) {
        return; // the zone is consumed, but a stop while backing away or crashed does not count
    }
    gpm->OnStationStop();
    _scrEngineColliderScript->DisableCollider();
}

// Offsets are added to each leaf's current position, so opening and closing must alternate, with
// the slide finished and the station side unchanged in between. With x 0.1 and z 0.8, the left
// front leaf opens by (-0.1, 0, 0.8) and closes by the reverse. Without a controller the left side
// is used.
void TrainMovementScript::MoveDoors(bool open) {
    if (!RunPolicy::Current().ServesStations()) {
        return;
    }
    GamePlayManager* gpm = GamePlayManager::Instance();
    const bool left = gpm ? gpm->mb_IsStationLeftSide : true;
    const float x = _fDoorOpenXVal;
    const float z = _fDoorOpenZVal;
    const float s = open ? 1.0f : -1.0f;
    auto slide = [this](const engine::Ref<engine::GameObject>& leaf, glm::vec3 offset) {
        if (!leaf) {
            return;
        }
        const glm::vec3 to = leaf->transform().localPosition + offset;
        engine::Tween::moveLocal(leaf.get(), to, doorOpenTimer).setEase(engine::EaseType::Linear);
    };
    for (Doors& d : _CompartmentDoors) {
        if (left) {
            slide(d._DoorLF, {-x * s, 0.0f, z * s});
            slide(d._DoorLB, {-x * s, 0.0f, -z * s});
        } else {
            slide(d._DoorRF, {x * s, 0.0f, z * s});
            slide(d._DoorRB, {x * s, 0.0f, -z * s});
        }
    }
}

void TrainMovementScript::OpenDoor() {
    MoveDoors(true);
}
void TrainMovementScript::CloseDoor() {
    MoveDoors(false);
}

// LateUpdate rewrites the engine body's constraints only when the state changes group, so a
// release made here during driving is not undone on the next frame.
void TrainMovementScript::OnCollisionDisableLimits() {
    for (auto& body : _rigidBodiesToRemoveConsrtrain) {
        if (body) {
            body->constraints = engine::RigidbodyConstraints::None;
        }
    }
}
