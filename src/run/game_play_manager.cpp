#include "run/game_play_manager.h"

#include <cmath>

#include "ads/ad_manager.h"
#include "engine/core/engine.h"
#include "engine/core/instance_slot.h"
#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "frontend/levelselection_new.h"
#include "frontend/sound_controller.h"
#include "run/game_timer_handler.h"
#include "run/level_data.h"
#include "run/level_enabler.h"
#include "state/game_manager.h"
#include "state/prefs.h"
#include "ui_kit/button_anims.h"
#include "ui_kit/text_util.h"
#include "world/camera_smooth_follow.h"
#include "world/level_manager.h"
#include "world/pattern_manager.h"
#include "world/train_break_script.h"
#include "world/train_collision_handler.h"
#include "world/train_movement_script.h"

engine::Ref<GamePlayManager> GamePlayManager::_instance;
int GamePlayManager::normalDirectionDuration = 13;
bool GamePlayManager::InPlayArea = false;
bool GamePlayManager::goingSlow = false;
bool GamePlayManager::goingSpeed = false;
bool GamePlayManager::crowdSnd = false;

namespace {

engine::Engine& Eng() { return engine::Engine::current(); }

template <typename T>
engine::Ref<T> FindComponent(const char* name) {
    engine::GameObject* o = Eng().Find(name);
    return o ? engine::Ref<T>(o->GetComponent<T>()) : engine::Ref<T>();
}

engine::Ref<engine::GameObject> FindObject(const char* name) { return engine::Ref<engine::GameObject>(Eng().Find(name)); }

void ShowObject(const engine::Ref<engine::GameObject>& o, bool show) {
    if (o) {
        o->SetActive(show);
    }
}

} // namespace

GamePlayManager* GamePlayManager::Instance() { return engine::FindInstance(_instance); }

bool GamePlayManager::IsCampaign() { return levelManager::LevelMode && !GlobalVariables::isMultiPlayerMode; }

void GamePlayManager::Awake() { _instance = this; }

void GamePlayManager::OnDestroy() {
    // Every way out of a level leaves time running.
    engine::Time::setTimeScale(1.0f);
}

// Start of a run ---------------------------------------------------------------------------------------

void GamePlayManager::Start() {
    ChangeInstructionState(e_INSTRUCTION_STATE::NoInstruction);
    GlobalVariables::mCurrentScene = eCURRENT_SCENE::GamePlay;
    SceneSetUp();
    f_DiffInSpeed = 0.0f;
    InGameCoins = 0;
    InGameDistance = 0.0f;
    IsGameResult = false;
    ClearWarningText();
    if (auto* sound = SoundController::Instance()) {
        sound->PlayCrowdSound();
    }
    IsInstructionAvlaiable = _scrLevelData && _scrLevelData->mi_Level == 1;
}

void GamePlayManager::SceneSetUp() {
    const bool race = GlobalVariables::isMultiPlayerMode;
    _gAccelSlider = FindComponent<engine::Slider>("Accelerometer");
    _gDirectionChangeSlider = FindComponent<engine::Slider>("DirectionChangeSlider");
    _WarningText = FindComponent<engine::Text>("WarningText");
    _gSpeed = FindComponent<engine::Text>("SpeedText");
    _SpeedLimitText = FindComponent<engine::Text>("MaxSpeedText");
    _SoundBtn = FindComponent<engine::Image>("Sound");
    _LevelComplete = FindObject("LevelComplete");
    _LevelFailed = FindObject("LevelFailed");
    if (Eng().Find("LevelCrashed")) {
        _LevelCrashed = FindObject("LevelCrashed");
    }
    _Pause = FindObject("PausePopUp");
    _TutorialComplete = FindObject("TutorialComplete");
    _ExitPopUp = FindObject("ExitCanvas");
    _RatePopUp = FindObject("RateCanvas");
    _SharePopUp = FindObject("ShareCanvas");
    if (Eng().Find("CrashResetAlert")) {
        crashResetAlertText = FindComponent<engine::Text>("CrashResetAlert");
        if (crashResetAlertText) {
            crashResetAlertText->gameObject().SetActive(false);
        }
    }
    _GamePlayUI = FindObject("GamePlayUICanvas");
    if (race) {
        _ServerSearchingUI = FindObject("ServerSearching");
        _MapUI = FindObject("MapPanel");
    } else {
        _KMText = FindComponent<engine::Text>("KM-Dist");
    }

    if (levelManager::LevelMode) {
        _StopsText = FindComponent<engine::Text>("AllStopsText");
        SetText(_StopsText, std::to_string(levelManager::stationsreached) + "/" + std::to_string(levelManager::NumofStations));
        _XPText = FindComponent<engine::Text>("XPGained");
        _star1 = FindObject("Star1");
        _star2 = FindObject("Star2");
        _star3 = FindObject("Star3");
        _LC_S1 = FindObject("LC_Star1");
        _LC_S2 = FindObject("LC_Star2");
        _LC_S3 = FindObject("LC_Star3");
        ShowObject(_LC_S1, false);
        ShowObject(_LC_S2, false);
        ShowObject(_LC_S3, false);
        _LC_XP = FindComponent<engine::Text>("LC_XPEarned");
        _LC_Rewards = FindComponent<engine::Text>("LC_RewardEarned");
        _LC_Distance = FindComponent<engine::Text>("_LC_Distance");
        SetText(_LC_XP, "");
        SetText(_LC_Rewards, "");
        const levelselectionNew& page = levelselectionNew::mee();
        requiredXP1 = page.mi_XP1;
        requiredXP2 = page.mi_XP2;
        requiredXP3 = page.mi_XP3;
    }
    if (race) {
        _LC_Rewards = FindComponent<engine::Text>("LC_RewardEarned");
        _LC_TotalCoins = FindComponent<engine::Text>("LC_TotalCoins");
        SetText(_LC_Rewards, "");
        SetText(_LC_TotalCoins, "");
    } else {
        _LF_Coins = FindComponent<engine::Text>("LF_Coins");
        _LF_Distance = FindComponent<engine::Text>("LF_Distance");
    }
    _LF_TotalCoins = FindComponent<engine::Text>("LF_TotalCoins");
    if (race && _ServerSearchingUI) {
        SetInviisbleLayer(_ServerSearchingUI.get());
    }
    for (auto* popup : {_LevelComplete.get(), _LevelFailed.get(), _Pause.get(), _ExitPopUp.get(), _SharePopUp.get(),
                        _RatePopUp.get(), _LevelCrashed.get()}) {
        SetInviisbleLayer(popup);
    }
    _scrLevelData = FindComponent<LevelData>("LevelData");
    if (_scrLevelData) {
        GlobalVariables::iCurrentLevel = _scrLevelData->mi_Level;
    }
    GameTimerHandler* timer = GameTimerHandler::Instance();
    if (!race && timer) {
        if (levelManager::LevelMode) {
            const levelselectionNew& page = levelselectionNew::mee();
            timer->UpdateTime(page.TimeFor(page.OpenLevelNUm));
        } else if (_scrLevelData) {
            timer->UpdateTime(_scrLevelData->TimeForPattern(PatternManager::nextPatternId));
        }
    }
    if (timer && GlobalVariables::iCurrentLevel != 1) {
        timer->isTimmerUpdate = true;
    }
    isLightsOn = false;
    CheckSoundImage();
    if (!race && _LF_Title) {
        _LF_Title = FindComponent<engine::Text>("LF_Title");
        SetText(_LF_Title, "");
    }
}

// Every frame ----------------------------------------------------------------------------------------------

void GamePlayManager::Update() {
    if (GlobalVariables::isMultiPlayerMode && IsGameResult) {
        OnLevelFailed();
        IsGameResult = false;
    }
    UpdatedSpeed();
    OnAccelerometerSlider();
    if (IsCampaign()) {
        ExperienceTick();
    }
    OnDirectionChangeSlider();
}

void GamePlayManager::OnAccelerometerSlider() {
    if (isTutorialCompletePopUpShow || !_gAccelSlider) {
        return;
    }
    if (IsInstructionAvlaiable && GlobalVariables::mInsState != e_INSTRUCTION_STATE::Accelration &&
        GlobalVariables::mInsState != e_INSTRUCTION_STATE::NoInstruction) {
        return;
    }
    if (isReverse) {
        return;
    }
    f_DiffInSpeed = _gAccelSlider->value();
    if (LevelEnabler::TrainDirection == -1 && _gAccelSlider->value() <= 0.0f) {
        f_DiffInSpeed = 0.0f;
    }
    if (IsInstructionAvlaiable && GlobalVariables::mInsState != e_INSTRUCTION_STATE::NoInstruction &&
        f_DiffInSpeed > 0.5f) {
        ChangeInstructionState(e_INSTRUCTION_STATE::Break);
    }
}

void GamePlayManager::OnDirectionChangeSlider() {
    if (isTutorialCompletePopUpShow || mDirectionToChange == eDIRECTION_TO_CHANGE::None || !_gDirectionChangeSlider) {
        return;
    }
    const float v = _gDirectionChangeSlider->value();
    if (v > 0.1f) {
        CalculateDirectionChange(eDIRECTION_TO_CHANGE::Right, false);
    } else if (v < -0.1f) {
        CalculateDirectionChange(eDIRECTION_TO_CHANGE::Left, false);
    }
}

void GamePlayManager::UpdatedSpeed() {
    TrainMovementScript* train = _trainMovementScript.get();
    if (!train) {
        return;
    }
    if (auto* sound = SoundController::Instance()) {
        sound->SelectEngineSound(train->m_fTrainSpeed);
    }
    const int speed = static_cast<int>(train->m_fTrainSpeed);
    if (LevelEnabler::TrainDirection != 1) {
        SetText(_gSpeed, "R" + std::to_string(speed));
        if (speed == 0) {
            LevelEnabler::ReverseDone = true;
        }
    } else {
        SetText(_gSpeed, std::to_string(speed));
    }
    if (_gSpeed) {
        _gSpeed->color = train->m_fTrainSpeed > static_cast<float>(train->m_iSpeedLimiterValue) ? _cColorForWaringText
                                                                                               : _cColorForNormalText;
    }
}

void GamePlayManager::ExperienceTick() {
    mf_TimerToCalculateXP += engine::Time::deltaTime();
    if (mf_TimerToCalculateXP < mf_TimerTargetToCalculateXP || !_trainMovementScript) {
        return;
    }
    const float speed = _trainMovementScript->m_fTrainSpeed;
    if (speed > 10.0f && speed <= static_cast<float>(_trainMovementScript->m_iSpeedLimiterValue)) {
        mi_XPPoint += 5;
        mf_TimerToCalculateXP = 0.0f;
        calculateStarsCountInUpdate();
    }
}

// Camera ---------------------------------------------------------------------------------------------------

namespace {
e_CAMERA_MODE ModeForView(int view) {
    switch (view) {
    case 0:
        return e_CAMERA_MODE::FreeHandView;
    case 1:
        return e_CAMERA_MODE::DriverView;
    case 2:
        return e_CAMERA_MODE::StationView;
    default:
        return e_CAMERA_MODE::TrainFullView;
    }
}
} // namespace

void GamePlayManager::OnChangeCameraButtonClick() {
    if (isStaticCamera) {
        return;
    }
    iCameraCurrentView += 1;
    if (iCameraCurrentView > 3) {
        iCameraCurrentView = 0;
    }
    GlobalVariables::mCameraMode = ModeForView(iCameraCurrentView);
    if (auto* camera = CameraSmoothFollowWithRotation::Instance()) {
        camera->SetTargetForCameraToFollow();
    }
}

void GamePlayManager::SetCameraBasedOnTag(int tag) {
    iCameraCurrentView = tag;
    if (tag >= 0 && tag <= 3) {
        GlobalVariables::mCameraMode = ModeForView(tag);
    } else if (tag == 10) {
        GlobalVariables::mCameraMode = e_CAMERA_MODE::CrashView;
    }
    if (auto* camera = CameraSmoothFollowWithRotation::Instance()) {
        camera->SetTargetForCameraToFollow();
    }
}

void GamePlayManager::CheckSoundImage() {
    if (_SoundBtn) {
        _SoundBtn->sprite = prefs::IsSet(keys::CheckForSounds) ? _SoundImgs[1] : _SoundImgs[0];
    }
}

void GamePlayManager::SetVisibleLayer(engine::GameObject* t) {
    if (t) {
        if (auto* canvas = t->GetComponent<engine::Canvas>()) {
            canvas->SetEnabled(true);
        }
    }
}

void GamePlayManager::SetInviisbleLayer(engine::GameObject* t) {
    if (t) {
        if (auto* canvas = t->GetComponent<engine::Canvas>()) {
            canvas->SetEnabled(false);
        }
    }
}

void GamePlayManager::StartGamePlayAfterInitialCameraPos() {
    GlobalVariables::mGameState = eGAME_STATE::GamePlay;
    if (GlobalVariables::iCurrentLevel == 1) {
        ChangeInstructionState(e_INSTRUCTION_STATE::CameraButton);
        IsInstructionAvlaiable = true;
    } else {
        ChangeInstructionState(e_INSTRUCTION_STATE::NoInstruction);
        IsInstructionAvlaiable = false;
    }
}

// Tutorial (the tutorial scene's instruction popups come with the tutorial itself) -----------------

void GamePlayManager::ChangeInstructionState(e_INSTRUCTION_STATE state) { GlobalVariables::mInsState = state; }

void GamePlayManager::SetInstructionVisibleOnTrigger(e_INSTRUCTION_STATE state) {
    if (!IsInstructionAvlaiable) {
        return;
    }
    ChangeInstructionState(state);
    Invoke("instruction", [] {
        GlobalVariables::mGameState = eGAME_STATE::Instruction;
        engine::Time::setTimeScale(0.0f);
    }, 0.2f);
}

// Button commands --------------------------------------------------------------------------------------------

void GamePlayManager::OnButtonClick(const std::string& _str) {
    if (isTutorialCompletePopUpShow) {
        return;
    }
    auto click = [] {
        if (auto* sound = SoundController::Instance()) {
            sound->OnButtonClick();
        }
    };
    const bool tutorial = IsInstructionAvlaiable;
    switch (GlobalVariables::mGameState) {
    case eGAME_STATE::GamePlay:
        if (_str == "CameraButton") {
            if (!tutorial || GlobalVariables::mInsState == e_INSTRUCTION_STATE::CameraButton) {
                click();
                OnChangeCameraButtonClick();
            }
        } else if (_str == "Horn") {
            if (!tutorial || GlobalVariables::mInsState == e_INSTRUCTION_STATE::Horn) {
                OnHornClick();
            }
        } else if (_str == "InsOkButton") {
            click();
            switch (GlobalVariables::mInsState) {
            case e_INSTRUCTION_STATE::Horn:
                isTutorialCompletePopUpShow = true;
                ShowPopup(_TutorialComplete.get());
                break;
            case e_INSTRUCTION_STATE::Speed:
                ChangeInstructionState(e_INSTRUCTION_STATE::XpPoints);
                break;
            case e_INSTRUCTION_STATE::XpPoints:
                ChangeInstructionState(e_INSTRUCTION_STATE::Accelration);
                break;
            case e_INSTRUCTION_STATE::TimeForLevels:
                ChangeInstructionState(e_INSTRUCTION_STATE::SpeedLimit);
                break;
            case e_INSTRUCTION_STATE::SpeedLimit:
                ChangeInstructionState(e_INSTRUCTION_STATE::Speed);
                break;
            default:
                break;
            }
        } else if (!tutorial) {
            if (_str == "PauseButton") {
                click();
                OnPauseClick();
            } else if (_str == "Light") {
                click();
                isLightsOn = !isLightsOn;
                if (_trainMovementScript) {
                    _trainMovementScript->SetLights(isLightsOn);
                }
            } else if (_str == "ReverseBtn") {
                click();
                AdManager::ShowRewardVideoWithCallback([self = engine::Ref<GamePlayManager>(this)](bool rewarded) {
                    if (!self) {
                        return;
                    }
                    if (rewarded) {
                        self->VWatchedContinue();
                    } else {
                        self->StopCountdown();
                        if (auto* handler = TrainCollisionHandler::mee()) {
                            handler->lFailCall();
                        }
                    }
                });
            } else if (_str == "CloseCrash") {
                StopCountdown();
                if (auto* handler = TrainCollisionHandler::mee()) {
                    handler->lFailCall();
                } else {
                    OnLevelFailed();
                }
            } else if (_str == kBackCommand) {
                click();
                OnShowExitPopUp(eGAME_STATE::GamePlay);
            }
        }
        break;
    case eGAME_STATE::Instruction:
        if (_str == "InsOkButton" || _str == "Halt") {
            click();
            engine::Time::setTimeScale(1.0f);
            GlobalVariables::mGameState = eGAME_STATE::GamePlay;
            ChangeInstructionState(e_INSTRUCTION_STATE::NoInstruction);
        }
        break;
    case eGAME_STATE::Pause:
        if (LeaveOrMoreGames(_str, click)) {
            break;
        }
        if (_str == "Resume") {
            click();
            ClosePausePopUp();
        } else if (_str == "Sound") {
            click();
            if (auto* sound = SoundController::Instance()) {
                sound->ChangeSoundState();
            } else {
                prefs::SetInt(keys::CheckForSounds, prefs::IsSet(keys::CheckForSounds) ? 0 : 1);
            }
            CheckSoundImage();
        }
        break;
    case eGAME_STATE::ExitPopUp:
        if (_str == "PlayOn") {
            click();
            CloseExit();
        } else if (_str == "Exit") {
            ShowFailRef();
        } else if (_str == kBackCommand) {
            click();
        }
        break;
    case eGAME_STATE::LevelComplete:
        if (LeaveOrMoreGames(_str, click)) {
            break;
        }
        if (_str == "Share") {
            click();
            prefs::SetInt(keys::DoneWithSharing, 1);
        } else if (_str == "RewardVideo" || _str == kBackCommand) {
            click();
        }
        break;
    case eGAME_STATE::LevelFailed:
        if (LeaveOrMoreGames(_str, click)) {
            break;
        }
        if (_str == kBackCommand) {
            click();
        } else if (!tutorial && _str == "ReverseBtn") {
            click();
            StopCountdown();
            GlobalVariables::mGameState = eGAME_STATE::GamePlay;
        } else if (!tutorial && _str == "CloseCrash") {
            OnLevelFailed();
        }
        break;
    default:
        break;
    }
}

// Popups and navigation ------------------------------------------------------------------------------------

bool GamePlayManager::LeaveOrMoreGames(const std::string& cmd, const std::function<void()>& click) {
    // The commands every popup offers: play again, go home, or the publisher's other games.
    if (cmd == "Retry") {
        click();
        OnRetryClick();
    } else if (cmd == "Home") {
        click();
        OnHomeClick();
    } else if (cmd == "MoreGames") {
        click();
        AdManager::ShowMoreGames();
    } else {
        return false;
    }
    return true;
}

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
    Invoke("pause", [this] {
        engine::Time::setTimeScale(0.0f);
        GlobalVariables::mGameState = _ExitState;
    }, 0.8f);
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
        Invoke("exitFreeze", [] { engine::Time::setTimeScale(0.0f); }, 0.5f);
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
    // The run is over as a failure: the failed popup tells the player so.
    OpenLevelFailedPopup();
}

void GamePlayManager::LoadMenuPage(int page) {
    engine::Time::setTimeScale(1.0f);
    // One frame later, as a scene request always waits for the current frame to finish.
    Invoke("leave", [page] {
        GlobalVariables::iMenuEnableIndex = page;
        if (Eng().HasScene("GameUI")) {
            Eng().LoadScene("GameUI");
        } else {
            engine::Log("game")->warn("the menu scene is not part of this build; staying in the level");
        }
    }, 0.0f);
}

void GamePlayManager::OnRetryClick() {
    engine::Time::setTimeScale(1.0f);
    if (GlobalVariables::isMultiPlayerMode) {
        LoadMenuPage(3);
    } else {
        Eng().LoadScene(Eng().activeSceneName());
    }
}

void GamePlayManager::OnHomeClick() { LoadMenuPage(0); }
void GamePlayManager::OnNextClick() { LoadMenuPage(5); }
void GamePlayManager::OnHomeworldClick() { LoadMenuPage(4); }

void GamePlayManager::OnNextLevelClick() {
    GlobalVariables::iCurrentLevel += 1;
    if (GlobalVariables::iCurrentLevel > GlobalVariables::iTotalLevels) {
        GlobalVariables::iCurrentLevel = 1;
    }
}
