/*
 * Plays the instructions of level 1 as a small state machine that looks at the game state each
 * frame and makes the touch the current step asks for. Drive returns true while the tutorial holds
 * the controls, including frames spent waiting, and false once other driving may take over.
 * nextAction_ paces it: a successful touch pushes it into the future, and until then nothing more
 * is touched.
 */
#include "app/autopilot/tutorial_pilot.h"

#include "engine/core/engine.h"
#include "engine/ui/ui_helpers.h"
#include "run/game_play_manager.h"
#include "run/instruction_handler.h"
#include "run/level_data.h"
#include "state/global_variables.h"

namespace {
constexpr int kTutorialFinger = 65;
constexpr int kTutorialBrakeFinger = 66;
/// A reader's pause between two taps, in real seconds: the panel has changed and the popup's
/// entry needs to have settled before its button is where a finger would aim.
constexpr double kReadingTime = 0.6;
} // namespace

// The pause starts only if the click landed; a button not yet reachable is tried again next frame.
void TutorialPilot::Tap(engine::Engine& engine, const char* name) {
    if (engine::ClickByName(engine, name, kTutorialFinger)) {
        nextAction_ = engine::Time::unscaledTime() + kReadingTime;
    }
}

void TutorialPilot::HoldBrake(engine::Engine& engine, bool hold) {
    if (hold == braking_) {
        return;
    }
    const bool done = hold ? engine::PressByName(engine, "BrakeButton", kTutorialBrakeFinger)
                           : engine::ReleaseByName(engine, "BrakeButton");
    if (done) {
        braking_ = hold;
        nextAction_ = engine::Time::unscaledTime() + kReadingTime;
    }
}

bool TutorialPilot::Drive(engine::Engine& engine) {
    GamePlayManager* gpm = GamePlayManager::Instance();
    if (!gpm || !gpm->_scrLevelData || gpm->_scrLevelData->mi_Level != 1) {
        // Cleared outside level 1, so that playing the tutorial again starts from the beginning.
        continued_ = false;
        hornSounded_ = false;
        return false;
    }
    const bool popup = gpm->isTutorialCompletePopUpShow;
    const bool instruction = GlobalVariables::mGameState == eGAME_STATE::Instruction;
    if (!popup && !instruction && !gpm->IsInstructionAvlaiable) {
        // Lets go before handing over, or this finger would still hold the brake while the other
        // pilot drives. A failed release is repeated, as this branch runs again each frame.
        HoldBrake(engine, false);
        return false; // the tutorial is over: drive as in any level
    }
    // Checked after the test for the end, so a pending pause does not delay the hand-over.
    if (engine::Time::unscaledTime() < nextAction_) {
        return true;
    }
    using S = e_INSTRUCTION_STATE;
    if (popup) {
        HoldBrake(engine, false);
        if (!continued_) {
            Tap(engine, "TutorialContinue");
            continued_ = nextAction_ > engine::Time::unscaledTime();
        }
        return true;
    }
    InstructionHandler* panel = InstructionHandler::Instance();
    if (instruction) {
        // Waits without touching anything until the panel shows its OK button.
        if (panel && panel->OkShown()) {
            Tap(engine, "InsOkButton");
        }
        return true;
    }
    if (GlobalVariables::mGameState != eGAME_STATE::GamePlay) {
        return true; // the opening views
    }
    switch (GlobalVariables::mInsState) {
    case S::CameraButton:
        Tap(engine, "CameraButton");
        break;
    case S::TimeForLevels:
    case S::SpeedLimit:
    case S::Speed:
    case S::XpPoints:
        Tap(engine, "InsOkButton");
        break;
    case S::Accelration:
        // Repeated after each pause for as long as this step lasts.
        if (engine::SetSliderByName(engine, "Accelerometer", 1.0f, kTutorialFinger)) {
            nextAction_ = engine::Time::unscaledTime() + kReadingTime;
        }
        break;
    case S::Break:
        HoldBrake(engine, true);
        break;
    case S::Horn:
        // Takes three looks, each a pause of 0.6 s apart: the brake held since the previous step
        // is released, the horn is clicked, and then OK is tapped, at least 1.2 s after the
        // release.
        if (braking_) {
            HoldBrake(engine, false);
        } else if (!hornSounded_) {
            // The horn first, as the panel suggests, then OK on the next look.
            if (engine::ClickByName(engine, "HornButton", kTutorialFinger)) {
                nextAction_ = engine::Time::unscaledTime() + kReadingTime;
                hornSounded_ = true;
            }
        } else {
            Tap(engine, "InsOkButton");
        }
        break;
    default:
        break;
    }
    return true;
}
