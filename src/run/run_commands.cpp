/*
 * Turns a button's name into an action on the run. Both entry points call DispatchRunCommand,
 * which walks kCommands from the top, compares game state, name and entry point, asks
 * TutorialAllows about the tutorial, and runs the first row that passes. The actions then call the
 * controller, the enabler or the ads, and several of them change GlobalVariables::mGameState,
 * which decides the rows that can match the next press. Most actions use their controller or
 * enabler without a null test, so a row's rule and entry must guarantee what its action
 * dereferences.
 */
#include "run/run_commands.h"

#include "ads/ad_manager.h"
#include "engine/core/engine.h"
#include "engine/tween/tween.h"
#include "frontend/sound_controller.h"
#include "run/game_play_manager.h"
#include "run/level_enabler.h"
#include "state/prefs.h"
#include "world/train_collision_handler.h"
#include "world/train_movement_script.h"

namespace {

// The steps the rows share ---------------------------------------------------------------------

void Click() {
    // A scene may have no SoundController; the command then goes on silently.
    if (auto* sound = SoundController::Instance()) {
        sound->OnButtonClick();
    }
}

void JustClick(CommandContext&) {
    Click();
}

/// The OK button walks the tutorial's instruction chain one step on.
void AdvanceInstruction(GamePlayManager& gpm) {
    // The OK chain runs TimeForLevels, SpeedLimit, Speed, XpPoints, Accelration. At other steps,
    // such as CameraButton or Horn, OK changes nothing here, because those steps wait for their
    // own button.
    switch (GlobalVariables::mInsState) {
    case e_INSTRUCTION_STATE::Speed:
        gpm.ChangeInstructionState(e_INSTRUCTION_STATE::XpPoints);
        break;
    case e_INSTRUCTION_STATE::XpPoints:
        gpm.ChangeInstructionState(e_INSTRUCTION_STATE::Accelration);
        break;
    case e_INSTRUCTION_STATE::TimeForLevels:
        gpm.ChangeInstructionState(e_INSTRUCTION_STATE::SpeedLimit);
        break;
    case e_INSTRUCTION_STATE::SpeedLimit:
        gpm.ChangeInstructionState(e_INSTRUCTION_STATE::Speed);
        break;
    default:
        break;
    }
}

// Driving --------------------------------------------------------------------------------------

void ChangeCamera(CommandContext& c) {
    GamePlayManager& gpm = *c.controller;
    Click();
    // The tutorial asks for two taps: the first shows the driver's view, the second goes round
    // to the free view and moves on to the timer.
    if (gpm.IsInstructionAvlaiable && GlobalVariables::mInsState == e_INSTRUCTION_STATE::CameraButton) {
        // CameraFreeHandMode is the sub-state that marks the first tap still to come. That tap
        // stores CameraDriverMode and enters the CameraButton step again, so the next tap takes
        // the else branch. Any other starting sub-state would make the first tap count as the
        // second.
        if (GlobalVariables::mInsSubState == e_INSTRUCTION_STATE::CameraFreeHandMode) {
            GlobalVariables::mInsSubState = e_INSTRUCTION_STATE::CameraDriverMode;
            gpm.ChangeInstructionState(e_INSTRUCTION_STATE::CameraButton);
        } else {
            // The view index is set before the shared OnChangeCameraButtonClick call below, which
            // runs on both taps and outside the tutorial too.
            gpm.iCameraCurrentView = 3;
            // Puts back the value the first-tap test looks for, so a tutorial played again asks
            // for two taps once more.
            GlobalVariables::mInsSubState = e_INSTRUCTION_STATE::CameraFreeHandMode;
            gpm.ChangeInstructionState(e_INSTRUCTION_STATE::TimeForLevels);
        }
    }
    gpm.OnChangeCameraButtonClick();
}

void SoundHorn(CommandContext& c) {
    c.controller->OnHornClick();
}

void Pause(CommandContext& c) {
    Click();
    c.controller->OnPauseClick();
}

void ToggleLights(CommandContext& c) {
    GamePlayManager& gpm = *c.controller;
    Click();
    gpm.isLightsOn = !gpm.isLightsOn;
    // The flag flips even with no train script, so isLightsOn keeps the player's choice either
    // way.
    if (gpm._trainMovementScript) {
        gpm._trainMovementScript->SetLights(gpm.isLightsOn);
    }
}

void AskToLeave(CommandContext& c) {
    Click();
    c.controller->OnShowExitPopUp(eGAME_STATE::GamePlay);
}

void TakeFreeCoins(CommandContext& c) {
    // Only the enabler's entry fills in this pointer, so a row using this action must stay on
    // CommandEntry::Enabler.
    LevelEnabler& enabler = *c.enabler;
    if (!enabler.dollerbutonactive) {
        return;
    }
    Click();
    if (enabler.dollerbutton) {
        enabler.dollerbutton->SetActive(false);
    }
    // The flag, not the button's visibility, blocks further presses until the delayed dolleractive
    // call sets it again. It therefore works in a scene without the button as well.
    enabler.dollerbutonactive = false;
    enabler.Invoke(
        "dolleractive", [e = &enabler] { e->dolleractive(); }, 30.0f);
}

// Crash ----------------------------------------------------------------------------------------

void WatchVideoToReverse(CommandContext& c) {
    Click();
    // The answer comes after this function has returned, and the scene may have been left by then.
    // The callback therefore holds a Ref and tests it, instead of keeping the raw pointer from the
    // context, which lives only for the dispatch.
    AdManager::ShowRewardVideoWithCallback(
        [self = engine::Ref<GamePlayManager>(c.controller)](bool rewarded) {
            if (!self) {
                return;
            }
            // A watched video leaves the countdown to VWatchedContinue; only the refused path
            // stops it here.
            if (rewarded) {
                self->VWatchedContinue();
                return;
            }
            // Unlike giving up, a skipped video fails the level only through the collision handler.
            self->StopCountdown();
            if (auto* handler = TrainCollisionHandler::mee()) {
                handler->lFailCall();
            }
        });
}

/// Giving up fails the level through the collision handler, or directly when there is none.
void GiveUpAfterCrash(CommandContext& c) {
    c.controller->StopCountdown();
    if (auto* handler = TrainCollisionHandler::mee()) {
        handler->lFailCall();
    } else {
        c.controller->OnLevelFailed();
    }
}

void BackAwayAfterFailing(CommandContext& c) {
    Click();
    c.controller->StopCountdown();
    // With the state back at GamePlay, the LevelFailed rows stop matching and the driving commands
    // answer again.
    GlobalVariables::mGameState = eGAME_STATE::GamePlay;
}

// CloseCrash arrives here when the state is already LevelFailed; during GamePlay the same name
// runs GiveUpAfterCrash.
void FailNow(CommandContext& c) {
    c.controller->OnLevelFailed();
}

// Tutorial -------------------------------------------------------------------------------------

/// The controller's OK also closes the tutorial: at the horn step it shows the completion popup.
void AdvanceOrCompleteTutorial(CommandContext& c) {
    GamePlayManager& gpm = *c.controller;
    Click();
    // The horn step is tested first because AdvanceInstruction has no case for it, so OK would
    // otherwise do nothing there. The enabler's OK goes to AdvanceTutorial, which lacks this
    // ending.
    if (GlobalVariables::mInsState == e_INSTRUCTION_STATE::Horn && gpm.IsInstructionAvlaiable) {
        gpm.CompleteTutorial();
        return;
    }
    AdvanceInstruction(gpm);
}

void AdvanceTutorial(CommandContext& c) {
    Click();
    AdvanceInstruction(*c.controller);
}

void CloseInstruction(CommandContext& c) {
    Click();
    // Time scale and game state are restored without the controller, so the enabler's Unchecked
    // rows get the run moving again even when it is null. Only the instruction state needs the
    // controller, hence the test below.
    engine::Time::setTimeScale(1.0f);
    GlobalVariables::mGameState = eGAME_STATE::GamePlay;
    if (c.controller) {
        c.controller->ChangeInstructionState(e_INSTRUCTION_STATE::NoInstruction);
    }
}

void LeaveTutorial(CommandContext& c) {
    Click();
    c.controller->OnHomeClick();
}

// Popups and leaving ---------------------------------------------------------------------------

void Retry(CommandContext& c) {
    Click();
    c.controller->OnRetryClick();
}

void GoHome(CommandContext& c) {
    Click();
    c.controller->OnHomeClick();
}

void MoreGames(CommandContext&) {
    Click();
    AdManager::ShowMoreGames();
}

void NextLevel(CommandContext& c) {
    Click();
    c.controller->OnNextClick();
}

void GoHomeFromOpeningViews(CommandContext&) {
    Click();
    // Uses no controller, as its row is Unchecked and may run in a scene that has none.
    ReturnToMenu(menu::RaceSelection);
}

void Resume(CommandContext& c) {
    Click();
    c.controller->ClosePausePopUp();
}

void ToggleSound(CommandContext& c) {
    Click();
    if (auto* sound = SoundController::Instance()) {
        sound->ChangeSoundState();
    } else {
        // With no SoundController the stored setting is flipped directly, 1 to 0 or 0 to 1.
        prefs::Set(keys::CheckForSounds, prefs::IsSet(keys::CheckForSounds) ? 0 : 1);
    }
    // Comes after both branches, so the image is refreshed from the changed setting.
    c.controller->CheckSoundImage();
}

void KeepDriving(CommandContext& c) {
    Click();
    c.controller->CloseExit();
}

void ExitToFailed(CommandContext& c) {
    c.controller->ShowFailRef();
}

void ExitToFailedFromEnabler(CommandContext& c) {
    // Leaves ExitPopUp before failing the run; the controller's ExitToFailed calls ShowFailRef
    // with the state still at ExitPopUp.
    GlobalVariables::mGameState = eGAME_STATE::GamePlay;
    c.controller->ShowFailRef();
}

void Share(CommandContext& c) {
    Click();
    c.controller->OnShareButtonInPopUpClick();
}

/// Only a reward video watched to the end skips the level; one closed early leaves the player on
/// the failed popup.
void SkipLevel(CommandContext&) {
    AdManager::ShowRewardVideoWithCallback([](bool watched) {
        // Looked up when the video ends, not captured at the press, because the controller may
        // have gone in between. Nothing, not even the click, happens without both a watched video
        // and a controller.
        GamePlayManager* gpm = GamePlayManager::Instance();
        if (!watched || !gpm) {
            return;
        }
        // The toast outlives the scene: the level page opens before it shows.
        engine::Tween::delayedCall(0.2f, [] { AdManager::ShowToast("Level skipped"); }).setIgnoreTimeScale();
        gpm->SkipClicked();
        gpm->OnNextClick();
        Click();
    });
}

void DoubleReward(CommandContext& c) {
    Click();
    c.controller->GetDoubleReward();
}

// The table ------------------------------------------------------------------------------------

using S = eGAME_STATE;
using E = CommandEntry;
using T = TutorialRule;
// Taken from the controller, so the rows match exactly the name it uses for the back command.
constexpr std::string_view kBack = GamePlayManager::kBackCommand;

// Popups answer the shared commands on both entry points; the enabler takes a few more of its
// own, which the controller's popup buttons never send.
const RunCommand kCommands[] = {
    {S::InitialDelay, "homegg", E::Enabler, T::Unchecked, GoHomeFromOpeningViews},

    {S::GamePlay, "tutorialContinue", E::Enabler, T::BehindPopup, LeaveTutorial},
    {S::GamePlay, "CameraButton", E::Both, T::AtStep, ChangeCamera, e_INSTRUCTION_STATE::CameraButton},
    {S::GamePlay, "Horn", E::Both, T::AtStep, SoundHorn, e_INSTRUCTION_STATE::Horn},
    {S::GamePlay, "InsOkButton", E::Controller, T::NotBehindPopup, AdvanceOrCompleteTutorial},
    {S::GamePlay, "InsOkButton", E::Enabler, T::NotBehindPopup, AdvanceTutorial},
    {S::GamePlay, "PauseButton", E::Both, T::Outside, Pause},
    {S::GamePlay, "Light", E::Controller, T::Outside, ToggleLights},
    {S::GamePlay, "ReverseBtn", E::Controller, T::Outside, WatchVideoToReverse},
    {S::GamePlay, "CloseCrash", E::Controller, T::Outside, GiveUpAfterCrash},
    {S::GamePlay, kBack, E::Controller, T::Outside, AskToLeave},
    {S::GamePlay, kBack, E::Enabler, T::NotBehindPopup, AskToLeave},
    {S::GamePlay, "FreeCoins", E::Enabler, T::NotBehindPopup, TakeFreeCoins},

    // The enabler closes an instruction even with no controller in the scene.
    {S::Instruction, "InsOkButton", E::Controller, T::NotBehindPopup, CloseInstruction},
    {S::Instruction, "Halt", E::Controller, T::NotBehindPopup, CloseInstruction},
    {S::Instruction, "InsOkButton", E::Enabler, T::Unchecked, CloseInstruction},
    {S::Instruction, "Halt", E::Enabler, T::Unchecked, CloseInstruction},

    {S::Pause, "Retry", E::Both, T::NotBehindPopup, Retry},
    {S::Pause, "Home", E::Both, T::NotBehindPopup, GoHome},
    {S::Pause, "MoreGames", E::Both, T::NotBehindPopup, MoreGames},
    {S::Pause, "Resume", E::Both, T::NotBehindPopup, Resume},
    {S::Pause, "Sound", E::Both, T::NotBehindPopup, ToggleSound},

    {S::ExitPopUp, "Exit", E::Controller, T::NotBehindPopup, ExitToFailed},
    {S::ExitPopUp, "Exit", E::Enabler, T::Ignored, ExitToFailedFromEnabler},
    {S::ExitPopUp, "PlayOn", E::Both, T::NotBehindPopup, KeepDriving},
    {S::ExitPopUp, kBack, E::Both, T::NotBehindPopup, JustClick},

    {S::LevelComplete, "Retry", E::Controller, T::NotBehindPopup, Retry},
    {S::LevelComplete, "Home", E::Both, T::NotBehindPopup, GoHome},
    {S::LevelComplete, "MoreGames", E::Both, T::NotBehindPopup, MoreGames},
    {S::LevelComplete, "Share", E::Controller, T::NotBehindPopup, Share},
    {S::LevelComplete, "RewardVideo", E::Controller, T::NotBehindPopup, DoubleReward},
    {S::LevelComplete, kBack, E::Both, T::NotBehindPopup, JustClick},
    {S::LevelComplete, "Retry_lc", E::Enabler, T::Ignored, Retry},
    {S::LevelComplete, "NextLevel", E::Enabler, T::Ignored, NextLevel},
    {S::LevelComplete, "ShareFBBtn", E::Enabler, T::Ignored, JustClick},

    {S::LevelFailed, "Retry", E::Both, T::NotBehindPopup, Retry},
    {S::LevelFailed, "Home", E::Both, T::NotBehindPopup, GoHome},
    {S::LevelFailed, "MoreGames", E::Both, T::NotBehindPopup, MoreGames},
    {S::LevelFailed, kBack, E::Both, T::NotBehindPopup, JustClick},
    {S::LevelFailed, "ReverseBtn", E::Controller, T::Outside, BackAwayAfterFailing},
    {S::LevelFailed, "CloseCrash", E::Controller, T::Outside, FailNow},
    {S::LevelFailed, "SkipLevel", E::Enabler, T::Ignored, SkipLevel},
};

// Answers whether the row's tutorial rule holds now. Unchecked is settled before the controller is
// looked at; every other rule, Ignored included, fails when there is none, which is what lets
// those rows' actions dereference it.
bool TutorialAllows(const RunCommand& row, const GamePlayManager* gpm) {
    if (row.tutorial == T::Unchecked) {
        return true;
    }
    if (!gpm) {
        return false;
    }
    const bool behindPopup = gpm->isTutorialCompletePopUpShow;
    const bool inTutorial = gpm->IsInstructionAvlaiable;
    switch (row.tutorial) {
    case T::Ignored:
        return true;
    case T::NotBehindPopup:
        return !behindPopup;
    case T::Outside:
        return !behindPopup && !inTutorial;
    case T::AtStep:
        // During the tutorial at the Horn step, the Horn row passes and the CameraButton row is
        // refused. Outside the tutorial both pass, whatever mInsState still holds.
        return !behindPopup && (!inTutorial || GlobalVariables::mInsState == row.step);
    case T::BehindPopup:
        return behindPopup;
    // Already answered above; the case is listed so that the switch names every rule.
    case T::Unchecked:
        break;
    }
    return true;
}

} // namespace

// The span views a static array, so it stays valid for the whole program.
std::span<const RunCommand> RunCommands() {
    return kCommands;
}

bool DispatchRunCommand(CommandEntry from, const std::string& command, const CommandContext& context) {
    for (const RunCommand& row : kCommands) {
        // A row refused by its rule is passed over and does not end the search. For example,
        // InsOkButton from the enabler during GamePlay skips the controller's row of that name and
        // reaches AdvanceTutorial.
        if (row.state != GlobalVariables::mGameState || row.command != command ||
            (row.entry != from && row.entry != CommandEntry::Both) ||
            !TutorialAllows(row, context.controller)) {
            continue;
        }
        // Actions take a mutable context, so they get a copy and the caller's stays unchanged.
        CommandContext c = context;
        row.action(c);
        // Stopping here matters: the action may have changed mGameState, and the later rows would
        // be tested against the new state, letting one press run two commands.
        return true;
    }
    return false;
}
