/*
 * Applies race rules when a train enters a trigger volume or hits something, and steers the
 * computer opponent. OnTriggerEnter handles the volume for whichever train came in, then passes
 * some kinds on to AiCheck, which throws switches and times the brakes for the opponent only.
 * Signals, braking and restarting run on delayed calls. Results are given from the player's side,
 * so an opponent's crash or broken signal completes the level and its win fails it. Triggers and
 * collisions do nothing unless the manager has the opponent enabled.
 */
#include "race/train_collision_multi_player_handler.h"

#include "engine/core/engine.h"
#include "engine/core/instance_slot.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "frontend/sound_controller.h"
#include "race/train_multi_player_manager.h"
#include "run/game_play_manager.h"
#include "state/game_random.h"
#include "state/global_variables.h"
#include "world/signals.h"
#include "world/train_break_script.h"
#include "world/train_movement_script.h"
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
} // namespace

void TrainCollisionMultiPlayerHandler::Awake() {
    // A movement script assigned beforehand is left as it is; only one found here on the same
    // object is switched off.
    if (!_trainMovementScript) {
        if (auto* movement = gameObject().GetComponent<TrainMovementScript>()) {
            _trainMovementScript = movement;
            movement->SetEnabled(false);
        }
    }
}

void TrainCollisionMultiPlayerHandler::OnTriggerEnter(engine::Collider& other) {
    // Only the engine reacts, so the carriages behind it do not set off the same volume again.
    if (!RaceIsOn() || !IsEngine) {
        return;
    }
    engine::GameObject& volume = other.gameObject();
    TriggerPropertiesForTrain* t = EnterVolume(other);
    GamePlayManager* gpm = GamePlayManager::Instance();
    if (!t || !gpm) {
        return;
    }
    bool check = false;
    switch (t->mTriggerState) {
    case eTRIGGER_STATE::DirectionChangeEnable:
        // A fake direction is shown to the player as the one to take, but check stays false, so
        // the opponent does not act on this volume.
        if (t->mb_IsFakeDirectionAvalaiable) {
            gpm->mDirectionToChange = t->mFakeDirection;
        } else {
            gpm->mDirectionToChange = t->mDirection;
            check = true;
        }
        break;
    case eTRIGGER_STATE::LeftTrainStationTrigger:
    case eTRIGGER_STATE::RightTrainStationTrigger:
        // The shared handling serves either train; check then lets the opponent brake for the
        // station as well.
        HandleSharedVolume(other, *t, *gpm, _trainMovementScript.get());
        check = true;
        break;
    case eTRIGGER_STATE::TrainSignalAlertMP:
        if (auto* signal = volume.GetComponent<TrainSignalHandler>()) {
            StartRaceSignal(volume, signal->multiplayerSignalTime);
        }
        check = true;
        break;
    case eTRIGGER_STATE::TrainSignalAlertExitMP:
        // This runs even when the race is already decided; only the result below depends on the
        // game state.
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
        HandleSharedVolume(other, *t, *gpm, _trainMovementScript.get());
        break;
    }
    if (check) {
        AiCheck(*t);
    }
}

void TrainCollisionMultiPlayerHandler::StartRaceSignal(engine::GameObject& volume, float seconds) {
    auto* signal = volume.GetComponent<TrainSignalHandler>();
    if (!signal) {
        return;
    }
    signal->SetSignalToRed();
    // With its box off, the volume cannot start the signal again while the red phase runs, and
    // nothing in this method turns the box back on.
    if (auto* box = volume.GetComponent<engine::BoxCollider>()) {
        box->SetEnabled(false);
    }
    engine::Ref<TrainSignalHandler> ref(signal);
    // One counter numbers the signal, brake and restart timers, so each gets a name of its own:
    // from 0, a signal and then a brake make "raceSignal0" and "aiBrake1".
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
            // The brake is looked up when the delay ends, so one that has gone by then is simply
            // skipped.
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
        // A miss needs both a skill at or below kMissingSkill and a draw below kMissChance; a more
        // skilled opponent throws the switch whatever the draw. After a miss, ChangeAIDirection is
        // not called for this volume.
        if (manager->inteligenceLevel <= kMissingSkill && chancesToFail < kMissChance) {
            engine::Log("game")->info("the opponent misses switch with draw {}", chancesToFail);
            return;
        }
        gpm->ChangeAIDirection(trigger.mDirection);
        break;
    case eTRIGGER_STATE::TrainSignalAlertMP: {
        // Two timers start together: one brakes after kAIBrakeDelay, the other lets the opponent
        // go after the signal's own red time. With a red time of 6 seconds, it is released 6
        // seconds after entering, when the timer from StartRaceSignal also turns the signal green.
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
        // Only the braking is timed for a station; unlike at a signal, no restart is set here.
        UseAIBreakLater(kAIBrakeDelay);
        break;
    default:
        break;
    }
}

// Releases the brake and then sets the opponent's throttle from its skill, so it leaves a signal
// at the pace its level allows.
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
    // Unlike entering, leaving does not ask whether the race is on, so a volume entered during the
    // race is still left properly after it ends.
    if (IsEngine) {
        LeaveVolume(other);
    }
}

void TrainCollisionMultiPlayerHandler::OnCollisionEnter(const engine::Collision& collision) {
    // The state check covers both the crash and the win below, so neither can give a result
    // outside play. IsEngine is not asked here, unlike in the triggers.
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
        // A collision may come without contact points; the effect and the camera view then use
        // this object's own position.
        const glm::vec3 at =
            collision.contacts.empty() ? transform().position() : collision.contacts.front().point;
        // The carriages leave the rails and may tumble.
        engine::Transform* root = transform().root();
        // The movement script is looked up on the topmost object, since the part that was hit may
        // sit further down the train.
        if (auto* movement = root->gameObject().GetComponent<TrainMovementScript>()) {
            movement->OnCollisionDisableLimits();
        }
        if (auto* sound = SoundController::Instance()) {
            sound->TrainCrash();
        }
        CreateParticleOnCollision(at);
        // The view is created under this object and then moved to the point of impact, which is
        // the same point the explosion uses.
        engine::GameObject* view = gameObject().engine().CreateObject("LevelFailedCameraView", &transform());
        view->transform().SetPosition(at);
        if (isAI) {
            gpm->OnLevelCompleted();
        } else {
            gpm->OnLevelFailed();
        }
    } else if (tag == "RaceWin") {
        // Only reaching the win object sets this flag; a crash or a broken signal leaves it alone
        // here.
        gpm->IsGameResult = true;
        if (isAI) {
            gpm->OnLevelFailed();
        } else {
            gpm->OnLevelCompleted();
        }
    }
}

void TrainCollisionMultiPlayerHandler::CreateParticleOnCollision(const glm::vec3& pos) {
    // When no effect can be created, the crash goes on without one. The effect is made under this
    // object, then placed at the impact.
    if (engine::GameObject* effect = gameObject().engine().Instantiate(_Particle, &transform())) {
        effect->tag = "Explosions";
        effect->transform().SetPosition(pos);
    }
}
