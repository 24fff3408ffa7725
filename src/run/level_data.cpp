#include "run/level_data.h"

#include <cmath>

#include "ads/ad_manager.h"
#include "engine/core/engine.h"
#include "engine/core/instance_slot.h"
#include "engine/ui/text.h"
#include "frontend/sound_controller.h"
#include "run/game_play_manager.h"
#include "world/level_manager.h"

// LevelData ---------------------------------------------------------------------------------------------

namespace {
engine::Ref<LevelData> g_levelData;
}

LevelData* LevelData::Instance() { return engine::FindInstance(g_levelData); }

void LevelData::Awake() {
    g_levelData = this;
    mi_CoinReward1 = static_cast<int>(std::ceil(static_cast<float>(_iMaximumRewards) * 0.5f));
    mi_CoinReward2 = static_cast<int>(std::ceil(static_cast<float>(_iMaximumRewards) * 0.85f));
    mi_CoinReward3 = _iMaximumRewards;
}

int LevelData::TimeForPattern(int id) const {
    return id >= 0 && id < static_cast<int>(mf_TimeInSec.size()) ? mf_TimeInSec[static_cast<size_t>(id)] : 0;
}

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

// GameTimerHandler --------------------------------------------------------------------------------------

engine::Ref<GameTimerHandler> GameTimerHandler::_instance;

GameTimerHandler* GameTimerHandler::Instance() { return engine::FindInstance(_instance); }

void GameTimerHandler::Awake() { _instance = this; }

void GameTimerHandler::Start() { Show(); }

std::string GameTimerHandler::Format(float secondsLeft) {
    const int whole = std::max(0, static_cast<int>(std::ceil(secondsLeft)));
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", whole / 60, whole % 60);
    return text;
}

void GameTimerHandler::Show() {
    const int whole = std::max(0, static_cast<int>(std::ceil(mf_LevelCompleteTimer)));
    min = whole / 60;
    sec = whole % 60;
    if (auto* text = gameObject().GetComponent<engine::Text>()) {
        text->text = Format(mf_LevelCompleteTimer);
    }
}

void GameTimerHandler::UpdateTime(int timeToChange) {
    mf_LevelCompleteTimer = static_cast<float>(timeToChange);
    Show();
}

void GameTimerHandler::makefail() {
    if (auto* gpm = GamePlayManager::Instance()) {
        gpm->OnLevelFailed();
    }
}

void GameTimerHandler::Update() {
    if (!isTimmerUpdate || GlobalVariables::mGameState != eGAME_STATE::GamePlay) {
        return;
    }
    mf_LevelCompleteTimer -= engine::Time::deltaTime();
    if (mf_LevelCompleteTimer < 0.0f) {
        if (levelManager::LevelMode || GlobalVariables::isMultiPlayerMode) {
            if (auto* gpm = GamePlayManager::Instance()) {
                gpm->mb_isTimeUp = true;
            }
            makefail();
            isTimmerUpdate = false;
        } else {
            mf_LevelCompleteTimer = 1600.0f;
        }
    }
    auto* text = gameObject().GetComponent<engine::Text>();
    if (mf_LevelCompleteTimer <= 5.0f && isTimmerUpdate) {
        isColorChange = true;
        _fColorChnageTimeCu += engine::Time::deltaTime();
        if (_fColorChnageTimeCu >= _fColorChnageTime) {
            if (text) {
                text->color = colorVal == 0 ? AlertColor : BaseColor;
            }
            _fColorChnageTimeCu = 0.0f;
            colorVal = 1 - colorVal;
        }
    } else if (isColorChange && mf_LevelCompleteTimer > 5.0f) {
        isColorChange = false;
        if (text) {
            text->color = BaseColor;
        }
    }
    Show();
}
