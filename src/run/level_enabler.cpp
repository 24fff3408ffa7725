#include "run/level_enabler.h"

#include "ads/ad_manager.h"
#include "engine/core/engine.h"
#include "frontend/sound_controller.h"
#include "run/game_play_manager.h"

// LevelEnabler ------------------------------------------------------------------------------------------

int LevelEnabler::TrainDirection = 1;
bool LevelEnabler::ReverseDone = false;
engine::Ref<LevelEnabler> LevelEnabler::_mee;

void LevelEnabler::Awake() {
    _mee = this;
    TrainDirection = 1;
    ReverseDone = false;
    GlobalVariables::mCurrentScene = eCURRENT_SCENE::GamePlay;
}

void LevelEnabler::Start() { dollerbutonactive = true; }

void LevelEnabler::dolleractive() {
    if (dollerbutton) {
        dollerbutton->SetActive(true);
    }
    dollerbutonactive = true;
}

void LevelEnabler::showToast() { AdManager::ShowToast("Level skipped"); }

void LevelEnabler::OnButtonClick(const std::string& _str) {
    GamePlayManager* gpm = GamePlayManager::Instance();
    auto click = [] {
        if (auto* sound = SoundController::Instance()) {
            sound->OnButtonClick();
        }
    };
    const bool tutorial = gpm && gpm->IsInstructionAvlaiable;
    switch (GlobalVariables::mGameState) {
    case eGAME_STATE::InitialDelay:
        if (_str == "homegg") {
            click();
            GlobalVariables::iMenuEnableIndex = 4;
            if (gameObject().engine().HasScene("GameUI")) {
                gameObject().engine().LoadScene("GameUI");
            }
        }
        break;
    case eGAME_STATE::GamePlay:
        if (!gpm) {
            return;
        }
        if (gpm->isTutorialCompletePopUpShow) {
            if (_str == "tutorialContinue") {
                click();
                gpm->OnHomeClick();
            }
            return;
        }
        if (_str == "CameraButton") {
            if (!tutorial || GlobalVariables::mInsState == e_INSTRUCTION_STATE::CameraButton) {
                click();
                gpm->OnChangeCameraButtonClick();
            }
        } else if (_str == "Horn") {
            if (!tutorial || GlobalVariables::mInsState == e_INSTRUCTION_STATE::Horn) {
                gpm->OnHornClick();
            }
        } else if (_str == "InsOkButton") {
            click();
            switch (GlobalVariables::mInsState) {
            case e_INSTRUCTION_STATE::Speed:
                gpm->ChangeInstructionState(e_INSTRUCTION_STATE::XpPoints);
                break;
            case e_INSTRUCTION_STATE::XpPoints:
                gpm->ChangeInstructionState(e_INSTRUCTION_STATE::Accelration);
                break;
            case e_INSTRUCTION_STATE::TimeForLevels:
                gpm->ChangeInstructionState(e_INSTRUCTION_STATE::SpeedLimit);
                break;
            case e_INSTRUCTION_STATE::SpeedLimit:
                gpm->ChangeInstructionState(e_INSTRUCTION_STATE::Speed);
                break;
            default:
                break;
            }
        } else if (_str == "PauseButton" && !tutorial) {
            click();
            gpm->OnPauseClick();
        } else if (_str == GamePlayManager::kBackCommand) {
            click();
            gpm->OnShowExitPopUp(eGAME_STATE::GamePlay);
        } else if (_str == "FreeCoins" && dollerbutonactive) {
            click();
            if (dollerbutton) {
                dollerbutton->SetActive(false);
            }
            dollerbutonactive = false;
            Invoke("dolleractive", [this] { dolleractive(); }, 30.0f);
        }
        break;
    case eGAME_STATE::Instruction:
        if (_str == "InsOkButton" || _str == "Halt") {
            click();
            engine::Time::setTimeScale(1.0f);
            GlobalVariables::mGameState = eGAME_STATE::GamePlay;
            if (gpm) {
                gpm->ChangeInstructionState(e_INSTRUCTION_STATE::NoInstruction);
            }
        }
        break;
    case eGAME_STATE::ExitPopUp:
        if (_str == "Exit" && gpm) {
            GlobalVariables::mGameState = eGAME_STATE::GamePlay;
            gpm->ShowFailRef();
        } else if (gpm && _str != "Exit") {
            gpm->OnButtonClick(_str); // "PlayOn" and the back command act the same on both
        }
        break;
    case eGAME_STATE::Pause:
        if (gpm) {
            gpm->OnButtonClick(_str); // the pause popup's commands are the same on both
        }
        break;
    case eGAME_STATE::LevelComplete:
        if (!gpm) {
            return;
        }
        if (_str == "Retry_lc") {
            click();
            gpm->OnRetryClick();
        } else if (_str == "NextLevel") {
            click();
            gpm->OnNextClick();
        } else if (_str == "Home" || _str == "MoreGames" || _str == GamePlayManager::kBackCommand) {
            gpm->OnButtonClick(_str);
        } else if (_str == "ShareFBBtn") {
            click();
        }
        break;
    case eGAME_STATE::LevelFailed:
        if (!gpm) {
            return;
        }
        if (_str == "SkipLevel") {
            click();
            showToast();
        } else if (_str == "Retry" || _str == "Home" || _str == "MoreGames" || _str == GamePlayManager::kBackCommand) {
            gpm->OnButtonClick(_str);
        }
        break;
    default:
        break;
    }
}
