// The button commands of a run and the popups they open and close.
#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "frontend/levelselection_new.h"
#include "run/game_play_manager.h"
#include "run/run_commands.h"
#include "state/prefs.h"
#include "ui_kit/button_anims.h"

namespace {
engine::Engine& Eng() {
    return engine::Engine::current();
}
} // namespace

// Button commands
// --------------------------------------------------------------------------------------------

void GamePlayManager::OnButtonClick(const std::string& _str) {
    DispatchRunCommand(CommandEntry::Controller, _str, {this, nullptr});
}

// Popups and navigation ------------------------------------------------------------------------------------

void GamePlayManager::ShowPopup(engine::GameObject* popup) {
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
    SetInviisbleLayer(popup);
    if (auto* anims = popup->GetComponent<ButtonAnims>()) {
        anims->ReverseAll();
    }
}

void GamePlayManager::OnPauseClick() {
    ShowPopup(_Pause.get());
    SetInviisbleLayer(_GamePlayUI.get());
    SetInviisbleLayer(_MapUI.get());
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
    if (GlobalVariables::isMultiPlayerMode) {
        SetVisibleLayer(_MapUI.get());
    }
    HidePopup(_Pause.get());
}

void GamePlayManager::OnShowExitPopUp(eGAME_STATE _state) {
    if (_state == eGAME_STATE::LevelComplete || _state == eGAME_STATE::LevelFailed) {
        return;
    }
    _ExitState = _state;
    SetVisibleLayer(_ExitPopUp.get());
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
    CancelInvoke("exitFreeze");
    HidePopup(_ExitPopUp.get());
    InPlayArea = false;
    engine::Time::setTimeScale(1.0f);
    GlobalVariables::mGameState = eGAME_STATE::GamePlay;
}

void GamePlayManager::OnPlayOnClick() {
    HidePopup(_ExitPopUp.get());
    if (_ExitState == eGAME_STATE::LevelFailed) {
        SetVisibleLayer(_LevelFailed.get());
        GlobalVariables::mGameState = eGAME_STATE::LevelFailed;
    } else if (_ExitState == eGAME_STATE::LevelComplete) {
        SetVisibleLayer(_LevelComplete.get());
        GlobalVariables::mGameState = eGAME_STATE::LevelComplete;
    }
}

void GamePlayManager::ShowFailRef() {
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

void GamePlayManager::ieRequestToLoadScene(const std::string& sceneName, int mIndex) {
    engine::Time::setTimeScale(1.0f);
    // One frame later, as a scene request always waits for the current frame to finish.
    Invoke(
        "leave",
        [sceneName, mIndex] {
            GlobalVariables::iMenuEnableIndex = mIndex;
            if (Eng().HasScene(sceneName)) {
                Eng().LoadScene(sceneName);
            } else {
                // A button that led nowhere would leave the player stuck on a result popup.
                engine::Log("game")->info("the scene '{}' is not part of this build; restarting the level",
                                          sceneName);
                Eng().LoadScene(Eng().activeSceneName());
            }
        },
        0.0f);
}

void GamePlayManager::OnRetryClick() {
    engine::Time::setTimeScale(1.0f);
    if (GlobalVariables::isMultiPlayerMode) {
        ieRequestToLoadScene("GameUI", 4); // a race is retried from the race page, its fee paid again
    } else {
        Eng().LoadScene(Eng().activeSceneName());
    }
}

void GamePlayManager::OnHomeClick() {
    ieRequestToLoadScene("GameUI", 0);
}
void GamePlayManager::OnNextClick() {
    // After a race the next one is chosen on the race page; after a level, on the level page.
    ieRequestToLoadScene("GameUI", GlobalVariables::isMultiPlayerMode ? 4 : 5);
}
void GamePlayManager::OnHomeworldClick() {
    ieRequestToLoadScene("GameUI", 4);
}

void GamePlayManager::OnShareButtonInPopUpClick() {
    prefs::Set(keys::DoneWithSharing, 1);
    OnShareCancelClick();
}

void GamePlayManager::OnShareCancelClick() {
    SetVisibleLayer(mb_isLevelWin ? _LevelComplete.get() : _LevelFailed.get());
    HidePopup(_SharePopUp.get());
    GlobalVariables::mGameState =
        _ExitState == eGAME_STATE::LevelComplete ? eGAME_STATE::LevelComplete : eGAME_STATE::LevelFailed;
}

void GamePlayManager::OnNextLevelClick() {
    GlobalVariables::iCurrentLevel += 1;
    if (GlobalVariables::iCurrentLevel > GlobalVariables::iTotalLevels) {
        GlobalVariables::iCurrentLevel = 1;
    }
}
