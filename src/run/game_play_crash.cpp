// The crash: the train is frozen, a countdown offers a reward video to back away from the
// wreck, and the run fails when it runs out.
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "run/game_play_manager.h"
#include "run/level_enabler.h"
#include "world/ai_way_point_movement.h"
#include "world/train_break_script.h"
#include "world/train_collision_handler.h"
#include "world/train_movement_script.h"

// Crash recovery
// ----------------------------------------------------------------------------------------------

void GamePlayManager::FreezeTrainBodies(float drag) {
    // Stops the bodies and gives them a drag that holds them. They are remembered in
    // selectedBodies so that TakeReverseDirection and ChangeToNormalDirection can take the drag
    // off again; until then the train cannot pull away.
    if (!_trainMovementScript) {
        return;
    }
    for (engine::RigidBody* body :
         _trainMovementScript->gameObject().GetComponentsInChildren<engine::RigidBody>()) {
        selectedBodies.emplace_back(body);
    }
    for (auto& body : selectedBodies) {
        if (body) {
            body->SetVelocity(glm::vec3(0.0f));
            body->SetAngularVelocity(glm::vec3(0.0f));
            body->drag = drag;
            body->angularDrag = drag;
        }
    }
}

void GamePlayManager::StopTrainImediatly() {
    // The brake script may be absent; the bodies are frozen with or without it.
    if (auto* brake = TrainBreakScript::Instance()) {
        brake->UseBreak();
        brake->PostBreak();
    }
    FreezeTrainBodies(1000.0f);
}

void GamePlayManager::StopCountdown() {
    // The fill goes back to 100 along with the cancel, so a later crash does not start from a
    // spent ring.
    CancelInvoke("countdown");
    fillamount = 100.0f;
}

void GamePlayManager::EndCrashOffer() {
    // The countdown has to end with the popup, otherwise it would run out unseen and fail the run
    // a second time.
    StopCountdown();
    HidePopup(_LevelCrashed.get());
    if (crashResetAlertText) {
        crashResetAlertText->gameObject().SetActive(false);
    }
}

void GamePlayManager::ThrowCarriagesOffTheRails() {
    if (!_trainMovementScript) {
        return;
    }
    // The countdown held the wreck still so a watched video could back it away; with the run
    // lost the carriages are let go, and the crash view watches them roll over.
    for (auto& body : _trainMovementScript->_rigidBodiesToRemoveConsrtrain) {
        if (body) {
            // The freeze left a drag of 1000, under which the push given below would die at once;
            // these small values let the wreck roll.
            body->drag = 0.05f;
            body->angularDrag = 0.3f;
        }
    }
    _trainMovementScript->OnCollisionDisableLimits();
    // They leave the rails at the next physics step and only then take velocities of their own.
    Invoke(
        "tumble",
        [this] {
            // The train is tested again because it may have gone in the tenth of a second since
            // the timer was set.
            if (!_trainMovementScript) {
                return;
            }
            int i = 0;
            for (auto& body : _trainMovementScript->_rigidBodiesToRemoveConsrtrain) {
                // Bodies still on the rails are skipped and do not advance i, so the sides
                // alternate among the derailed ones alone.
                if (!body || !body->derailed()) {
                    continue;
                }
                const engine::Transform& t = body->transform();
                // Neighbours fall to opposite sides with differing force: i = 0, 1, 2, 3 gives
                // sideways speeds of 2.5, -3.0, 3.5 and -2.5, each with a lift of 3. The spin
                // takes the opposite sign so the roll goes with the push.
                const float side = i % 2 == 0 ? 1.0f : -1.0f;
                const float push = 2.5f + 0.5f * static_cast<float>(i % 3);
                body->SetVelocity(t.right() * (side * push) + glm::vec3(0.0f, 3.0f, 0.0f));
                body->SetAngularVelocity(t.forward() * (-side * 2.6f));
                ++i;
            }
        },
        0.1f);
}

void GamePlayManager::OnLevelCrashed() {
    // Freezes the train, then shows the offer and starts the countdown. It ends through
    // StopCountdown, either when the ring empties or when VWatchedContinue or EndCrashOffer calls
    // it.
    StopTrainImediatly();
    ShowPopup(_LevelCrashed.get());
    levelCrashed = true;
    fillamount = 100.0f;
    InvokeRepeating(
        "countdown",
        [this] {
            // From 100 in steps of 0.1 it takes about 1000 ticks of 0.005 s, nominally 5 seconds.
            // The ring shows a fraction, so 50 left fills it by 0.5.
            fillamount -= 0.1f;
            if (fillamount > 0.0f) {
                if (ResumeImage) {
                    ResumeImage->SetFillAmount(fillamount / 100.0f);
                }
                return;
            }
            // The timer is cancelled before the failure is reported, so the next tick cannot
            // report it again.
            StopCountdown();
            if (auto* handler = TrainCollisionHandler::mee()) {
                handler->lFailCall();
            } else {
                OnLevelFailed();
            }
        },
        0.0f, 0.005f);
}

void GamePlayManager::VWatchedContinue() {
    // Stopping the countdown comes first, so the run cannot fail while the train backs away. The
    // second freeze clears leftover motion, and TakeReverseDirection then lifts the drag.
    StopCountdown();
    GlobalVariables::mGameState = eGAME_STATE::GamePlay;
    StopTrainImediatly();
    TakeReverseDirection();
}

void GamePlayManager::TakeReverseDirection() {
    HidePopup(_LevelCrashed.get());
    for (auto& body : selectedBodies) {
        if (body) {
            body->SetVelocity(glm::vec3(0.0f));
            body->SetAngularVelocity(glm::vec3(0.0f));
            body->drag = 0.0f;
            body->angularDrag = 0.0f;
        }
    }
    // Full throttle with the direction at -1 backs the train away. isReverse keeps
    // OnAccelerometerSlider from overwriting that throttle with the slider's value.
    f_DiffInSpeed = 1.0f;
    isReverse = true;
    LevelEnabler::TrainDirection = -1;
    // Level 5 backs away for 10 seconds; the duration otherwise starts out at 13.
    if (GlobalVariables::iCurrentLevel == 5) {
        normalDirectionDuration = 10;
    }
    Invoke(
        "ChangeToNormalDirection", [this] { ChangeToNormalDirection(); },
        static_cast<float>(normalDirectionDuration));
    for (engine::GameObject* effect : engine::Engine::current().FindGameObjectsWithTag("Explosions")) {
        engine::Engine::current().Destroy(effect);
    }
    // The other train is sent back to its start as well, so it is out of the way. The collider
    // reference is kept, because ChangeToNormalDirection needs it once more.
    if (TrainCollisionHandler::AiMovingTrainCollider) {
        if (auto* ai = TrainCollisionHandler::AiMovingTrainCollider->gameObject()
                           .GetComponentInParent<AIWayPointMovement>()) {
            ai->OnRequestToSetInitialPosition();
        }
    }
    if (crashResetAlertText) {
        crashResetAlertText->gameObject().SetActive(true);
    }
}

void GamePlayManager::ChangeToNormalDirection() {
    // Ends the backing away: the freeze kills the reverse speed, and the drag is then removed
    // again so the train can drive forward.
    levelCrashed = false;
    StopTrainImediatly();
    for (auto& body : selectedBodies) {
        if (body) {
            body->drag = 0.0f;
            body->angularDrag = 0.0f;
        }
    }
    LevelEnabler::TrainDirection = 1;
    // This hands the throttle back to the slider, from a standstill.
    isReverse = false;
    f_DiffInSpeed = 0.0f;
    // The collider that was switched off comes back only now that the train has reversed, since at
    // the wreck itself it could be touched again at once.
    if (TrainCollisionHandler::disabledCollider) {
        TrainCollisionHandler::disabledCollider->SetEnabled(true);
    }
    if (auto* handler = TrainCollisionHandler::mee()) {
        handler->EnableCollider();
    }
    if (TrainCollisionHandler::AiMovingTrainCollider) {
        if (auto* ai = TrainCollisionHandler::AiMovingTrainCollider->gameObject()
                           .GetComponentInParent<AIWayPointMovement>()) {
            ai->OnRequestToSetInitialPosition();
            ai->mb_IsStart = false;
        }
        // Dropped last, after its final use, so a later crash without a moving train does not
        // reposition this one.
        TrainCollisionHandler::AiMovingTrainCollider.reset();
    }
    if (crashResetAlertText) {
        crashResetAlertText->gameObject().SetActive(false);
    }
}
