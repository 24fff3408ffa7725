// The button commands of a run and the popups they open and close.
#include <algorithm>

#include "engine/core/engine.h"
#include "frontend/levelselection_new.h"
#include "run/game_play_manager.h"
#include "run/run_commands.h"
#include "run/run_policy.h"
#include "state/prefs.h"
#include "ui_kit/button_anims.h"

// Button commands
// --------------------------------------------------------------------------------------------

void GamePlayManager::OnButtonClick(const std::string& _str) {
    // Passes the controller itself as the command's target; the second slot stays null for
    // commands entering here.
    DispatchRunCommand(CommandEntry::Controller, _str, {this, nullptr});
}

// Popups and navigation ------------------------------------------------------------------------------------

void GamePlayManager::ShowPopup(engine::GameObject* popup) {
    // Null is expected here: LevelCrashed and TutorialComplete are optional and missing from some
    // scenes.
    if (!popup) {
        return;
    }
    SetVisibleLayer(popup);
    if (auto* anims = popup->GetComponent<ButtonAnims>()) {
        anims->CallAllAnims();
    }
}

void GamePlayManager::HidePopup(engine::GameObject* popup) {
    if (!popup) {
        return;
    }
    // This disables the canvas and leaves the object active, so the button animations can still be
    // reversed afterwards.
    SetInviisbleLayer(popup);
    if (auto* anims = popup->GetComponent<ButtonAnims>()) {
        anims->ReverseAll();
    }
}

void GamePlayManager::OnPauseClick() {
    ShowPopup(_Pause.get());
    SetInviisbleLayer(_GamePlayUI.get());
    SetInviisbleLayer(_MapUI.get());
    // For the 0.8 s in which the popup's buttons animate the state is Station; the timer then
    // freezes time and moves on to Pause. Freezing at once would stop animations that run on
    // scaled time.
    GlobalVariables::mGameState = eGAME_STATE::Station;
    _ExitState = eGAME_STATE::Pause;
    Invoke(
        "pause",
        [this] {
            engine::Time::setTimeScale(0.0f);
            GlobalVariables::mGameState = _ExitState;
        },
        0.8f);
}

void GamePlayManager::ClosePausePopUp() {
    GlobalVariables::mGameState = eGAME_STATE::GamePlay;
    engine::Time::setTimeScale(1.0f);
    SetVisibleLayer(_GamePlayUI.get());
    SetVisibleLayer(_MapUI.get()); // the race's progress bar; other runs have none
    HidePopup(_Pause.get());
}

void GamePlayManager::OnShowExitPopUp(eGAME_STATE _state) {
    // A finished run keeps its result popup: the exit question is refused and _ExitState stays
    // untouched.
    if (_state == eGAME_STATE::LevelComplete || _state == eGAME_STATE::LevelFailed) {
        return;
    }
    _ExitState = _state;
    SetVisibleLayer(_ExitPopUp.get());
    // Coming from play, time is still running, so it is frozen half a second later, once the popup
    // has had time to animate. From another state this method leaves the time scale as it is.
    if (_state == eGAME_STATE::GamePlay) {
        InPlayArea = true;
        Invoke(
            "exitFreeze", [] { engine::Time::setTimeScale(0.0f); }, 0.5f);
    } else {
        InPlayArea = false;
    }
    GlobalVariables::mGameState = eGAME_STATE::ExitPopUp;
    if (_ExitPopUp) {
        if (auto* anims = _ExitPopUp->GetComponent<ButtonAnims>()) {
            anims->CallAllAnims();
        }
    }
}

void GamePlayManager::CloseExit() {
    // Closing within half a second would otherwise let the pending freeze strike after play has
    // resumed: closed at 0.3 s, the game would stop at 0.5 s.
    CancelInvoke("exitFreeze");
    HidePopup(_ExitPopUp.get());
    InPlayArea = false;
    engine::Time::setTimeScale(1.0f);
    GlobalVariables::mGameState = eGAME_STATE::GamePlay;
}

void GamePlayManager::OnPlayOnClick() {
    HidePopup(_ExitPopUp.get());
    // Returns to the result popup that _ExitState names; with another value the exit popup is just
    // hidden and the game state is not changed.
    if (_ExitState == eGAME_STATE::LevelFailed) {
        SetVisibleLayer(_LevelFailed.get());
        GlobalVariables::mGameState = eGAME_STATE::LevelFailed;
    } else if (_ExitState == eGAME_STATE::LevelComplete) {
        SetVisibleLayer(_LevelComplete.get());
        GlobalVariables::mGameState = eGAME_STATE::LevelComplete;
    }
}

void GamePlayManager::ShowFailRef() {
    // Leaves the run as a failure. The pending freeze is cancelled before time is set running, or
    // it would stop the failed popup half a second after the exit popup opened.
    CancelInvoke("exitFreeze");
    engine::Time::setTimeScale(1.0f);
    HidePopup(_ExitPopUp.get());
    GlobalVariables::mGameState = eGAME_STATE::LevelFailed;
    mb_isLevelWin = false;
    // Leaving during a crash countdown leaves the crash behind too: only the failed popup shows.
    EndCrashOffer();
    // The run is over as a failure: the failed popup tells the player so.
    OpenLevelFailedPopup();
}

void GamePlayManager::ieRequestToLoadScene(menu::Page page) {
    engine::Time::setTimeScale(1.0f);
    // One frame later, as a scene request always waits for the current frame to finish.
    Invoke(
        "leave", [page] { ReturnToMenu(page); }, 0.0f);
}

void GamePlayManager::OnRetryClick() {
    engine::Time::setTimeScale(1.0f);
    RunPolicy::Current().Retry(*this);
}

void GamePlayManager::OnHomeClick() {
    ieRequestToLoadScene(menu::MainMenu);
}
void GamePlayManager::OnNextClick() {
    // After a race the next one is chosen on the race page; after a level, on the level page,
    // which opens on the level this one unlocked.
    const menu::Page next = RunPolicy::Current().NextPage();
    if (next == menu::LevelSelection) {
        GlobalVariables::iLevelToShow = GlobalVariables::iNextLevelToUnlock;
    }
    ieRequestToLoadScene(next);
}
void GamePlayManager::OnHomeworldClick() {
    ieRequestToLoadScene(menu::RaceSelection);
}

void GamePlayManager::OnShareButtonInPopUpClick() {
    prefs::Set(keys::DoneWithSharing, 1);
    OnShareCancelClick();
}

void GamePlayManager::OnShareCancelClick() {
    // The popup follows mb_isLevelWin while the game state follows _ExitState, so both must hold
    // the same result when the share popup opens.
    SetVisibleLayer(mb_isLevelWin ? _LevelComplete.get() : _LevelFailed.get());
    HidePopup(_SharePopUp.get());
    GlobalVariables::mGameState =
        _ExitState == eGAME_STATE::LevelComplete ? eGAME_STATE::LevelComplete : eGAME_STATE::LevelFailed;
}

void GamePlayManager::OnNextLevelClick() {
    // Advances the number and loads nothing. Past the last level it wraps to the first: with 10
    // levels, 10 becomes 11 and then 1.
    GlobalVariables::iCurrentLevel += 1;
    if (GlobalVariables::iCurrentLevel > GlobalVariables::iTotalLevels) {
        GlobalVariables::iCurrentLevel = 1;
    }
}
