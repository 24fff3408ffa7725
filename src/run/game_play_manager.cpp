/*
 * Sets up a run's scene, then on each frame turns the sliders and the train's speed into the run's
 * state; it also switches camera views and steps through the tutorial. Start calls SceneSetUp,
 * which finds the interface by name, then the level data, then starts the clock, and Update works
 * from those references. Whatever depends on the kind of run is handed to RunPolicy::Current().
 * The tutorial step lives in GlobalVariables::mInsState and, with IsInstructionAvlaiable, decides
 * whether the throttle is read.
 */
#include "run/game_play_manager.h"
#include "run/points_lost.h"

#include <algorithm>
#include <cmath>

#include "ads/ad_manager.h"
#include "engine/core/engine.h"
#include "engine/core/instance_slot.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "frontend/levelselection_new.h"
#include "frontend/sound_controller.h"
#include "run/game_timer_handler.h"
#include "run/instruction_handler.h"
#include "run/level_data.h"
#include "run/level_enabler.h"
#include "run/run_policy.h"
#include "state/game_manager.h"
#include "state/prefs.h"
#include "state/process_state.h"
#include "state/progress.h"
#include "state/scene_refs.h"
#include "ui_kit/text_util.h"
#include "world/camera_smooth_follow.h"
#include "world/level_manager.h"
#include "world/pattern_manager.h"
#include "world/train_movement_script.h"

engine::Ref<GamePlayManager> GamePlayManager::_instance;
int GamePlayManager::normalDirectionDuration = 13;
bool GamePlayManager::InPlayArea = false;

namespace {
const ProcessState::Group kGamePlayManagerState{
    "GamePlayManager",
    ProcessState::StartValues(GamePlayManager::normalDirectionDuration, GamePlayManager::InPlayArea)};
} // namespace

namespace {

template <typename T> engine::Ref<T> FindComponent(const char* name) {
    return engine::Ref<T>(scene_refs::FindComponent<T>(name));
}

engine::Ref<engine::GameObject> FindObject(const char* name) {
    return engine::Ref<engine::GameObject>(scene_refs::Find(name));
}

/// For what only some scenes offer; every use tests it first.
engine::Ref<engine::GameObject> FindOptionalObject(const char* name) {
    return engine::Ref<engine::GameObject>(scene_refs::FindOptional(name));
}

template <typename T> engine::Ref<T> FindOptionalComponent(const char* name) {
    return engine::Ref<T>(scene_refs::FindOptionalComponent<T>(name));
}

} // namespace

GamePlayManager* GamePlayManager::Instance() {
    return engine::FindInstance(_instance);
}

void GamePlayManager::Awake() {
    _instance = this;
}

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
        sound->playTrainCrowd();
    }
    // Needs the level data SceneSetUp found, and overrides the false that ChangeInstructionState
    // stored above. The step is still NoInstruction, which the throttle accepts, so the slider
    // works on level 1 until a step is shown.
    IsInstructionAvlaiable = _scrLevelData && _scrLevelData->mi_Level == 1;
}

void GamePlayManager::SceneSetUp() {
    RunPolicy& policy = RunPolicy::Current();
    _gAccelSlider = FindComponent<engine::Slider>("Accelerometer");
    _gDirectionChangeSlider = FindComponent<engine::Slider>("DirectionChangeSlider");
    _WarningText = FindComponent<engine::Text>("WarningText");
    _gSpeed = FindComponent<engine::Text>("SpeedText");
    _SpeedLimitText = FindComponent<engine::Text>("MaxSpeedText");
    _SoundBtn = FindComponent<engine::Image>("Sound");
    _LevelComplete = FindObject("LevelComplete");
    _LevelFailed = FindObject("LevelFailed");
    _LevelCrashed = FindOptionalObject("LevelCrashed");
    ResumeImage = FindComponent<engine::Image>("CountdownRing");
    _Pause = FindObject("PausePopUp");
    _TutorialComplete = FindOptionalObject("TutorialComplete");
    _ExitPopUp = FindObject("ExitCanvas");
    _RatePopUp = FindObject("RateCanvas");
    _SharePopUp = FindObject("ShareCanvas");
    crashResetAlertText = FindOptionalComponent<engine::Text>("CrashResetAlert");
    if (crashResetAlertText) {
        crashResetAlertText->gameObject().SetActive(false);
    }
    _GamePlayUI = FindObject("GamePlayUICanvas");
    // The balance under a win: the prize's in a race, the reward's in a campaign level.
    _LC_TotalCoins = FindComponent<engine::Text>("LC_TotalCoins");
    SetText(_LC_TotalCoins, "");
    _LF_TotalCoins = FindComponent<engine::Text>("LF_TotalCoins");
    // The policy looks up its own labels before _scrLevelData is fetched below, so FindRunUi must
    // not depend on the level data.
    policy.FindRunUi(*this);
    // Hiding switches off the canvas and leaves the object active. _LevelCrashed may be null here,
    // which SetInviisbleLayer accepts.
    for (auto* popup : {_LevelComplete.get(), _LevelFailed.get(), _Pause.get(), _ExitPopUp.get(),
                        _SharePopUp.get(), _RatePopUp.get(), _LevelCrashed.get()}) {
        SetInviisbleLayer(popup);
    }
    _scrLevelData = FindComponent<LevelData>("LevelData");
    if (_scrLevelData) {
        // The scene's own level number replaces the one chosen earlier; without level data the
        // earlier number stays. This has to happen before the timer check below, which compares it
        // with 1.
        GlobalVariables::iCurrentLevel = _scrLevelData->mi_Level;
    }
    GameTimerHandler* timer = GameTimerHandler::Instance();
    if (timer) {
        // Must follow the level data lookup: the endless policy reads its time from
        // run._scrLevelData and sets none when that is null.
        policy.SetStartTime(*this, *timer);
    }
    // Level 1 does not get its countdown started here, as it opens with the tutorial.
    if (timer && GlobalVariables::iCurrentLevel != 1) {
        timer->isTimmerUpdate = true;
    }
    isLightsOn = false;
    CheckSoundImage();
}

// Every frame ----------------------------------------------------------------------------------------------

void GamePlayManager::Update() {
    UpdatedSpeed();
    OnAccelerometerSlider();
    RunPolicy::Current().Tick(*this);
    TrackTimeOverLimit();
    OnDirectionChangeSlider();
}

// Copies the throttle slider into f_DiffInSpeed. Each early return leaves the previous value in
// place instead of zeroing it, so the train keeps the last throttle setting while the slider is
// ignored.
void GamePlayManager::OnAccelerometerSlider() {
    if (isTutorialCompletePopUpShow || !_gAccelSlider) {
        return;
    }
    // During the tutorial the slider counts only in the acceleration step or between steps; in the
    // camera step, for example, moving it changes nothing.
    if (IsInstructionAvlaiable && GlobalVariables::mInsState != e_INSTRUCTION_STATE::Accelration &&
        GlobalVariables::mInsState != e_INSTRUCTION_STATE::NoInstruction) {
        return;
    }
    if (isReverse) {
        return;
    }
    f_DiffInSpeed = _gAccelSlider->value();
    // In reverse a zero or negative slider gives 0: -0.4 becomes 0, while 0.4 stays 0.4.
    if (LevelEnabler::TrainDirection == -1 && _gAccelSlider->value() <= 0.0f) {
        f_DiffInSpeed = 0.0f;
    }
    // Only the acceleration step gets this far, since the guard above returns for the other steps.
    // At a slider value of 0.6 the step changes to Break, and from the next frame that guard
    // ignores the slider, so this method leaves f_DiffInSpeed at 0.6.
    if (IsInstructionAvlaiable && GlobalVariables::mInsState != e_INSTRUCTION_STATE::NoInstruction &&
        f_DiffInSpeed > 0.5f) {
        ChangeInstructionState(e_INSTRUCTION_STATE::Break);
    }
}

void GamePlayManager::OnDirectionChangeSlider() {
    if (isTutorialCompletePopUpShow || mDirectionToChange == eDIRECTION_TO_CHANGE::None ||
        !_gDirectionChangeSlider) {
        return;
    }
    // Values from -0.1 to 0.1 are a dead zone, so a slider resting near the middle chooses no
    // branch. Beyond it the call repeats every frame until mDirectionToChange becomes None.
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
    // The cast drops the fraction, so 59.9 is shown as 59. In reverse, any speed below 1 therefore
    // counts as standing still and sets ReverseDone.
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
        // Compares the exact speed, not the one shown: with a limit of 60, a speed of 60.4 reads
        // 60 but already has the warning colour.
        _gSpeed->color = train->m_fTrainSpeed > static_cast<float>(train->m_iSpeedLimiterValue)
                             ? _cColorForWaringText
                             : _cColorForNormalText;
    }
}

void GamePlayManager::ExperienceTick() {
    const float dt = engine::Time::deltaTime();
    mf_TimerToCalculateXP += dt;
    // The timer keeps growing while the train is outside the speed band, so points fall due on the
    // first frame back inside it.
    if (mf_TimerToCalculateXP < mf_TimerTargetToCalculateXP || !_trainMovementScript) {
        return;
    }
    const float speed = _trainMovementScript->m_fTrainSpeed;
    if (speed > 10.0f && speed <= static_cast<float>(_trainMovementScript->m_iSpeedLimiterValue)) {
        // With a period of 1 s and frames of 0.3 s, the timer pays at 1.2 and restarts at 0.2.
        // After 5 s outside the band with frames of 0.02 s, the 4 s left over are cut to 0.02, so
        // a long wait earns one payment, not several.
        mi_XPPoint += rule_costs::kPointsPerSecond;
        // The part of this frame past the period starts the next one, so long frames do not
        // stretch the period (a timer that waited for the speed band keeps at most one frame).
        mf_TimerToCalculateXP = std::clamp(mf_TimerToCalculateXP - mf_TimerTargetToCalculateXP, 0.0f, dt);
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

// Steps through views 0, 1, 2, 3 and back to 0. After the crash view, tag 10, the next number is
// 11, which also wraps to 0. A static camera ignores the button.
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
    // Any other tag is stored as the current view but leaves the camera mode as it was.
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
        // A set key picks the second image, sound_off unless the scene replaces it, so the key
        // being set stands for muted sound.
        _SoundBtn->sprite = prefs::IsSet(keys::CheckForSounds) ? _SoundImgs[1] : _SoundImgs[0];
    }
}

// Null and objects without a canvas are ignored, so callers can pass elements that only some
// scenes have.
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
        // Level 1 starts on the camera step, during which the throttle slider is ignored.
        ChangeInstructionState(e_INSTRUCTION_STATE::CameraButton);
        IsInstructionAvlaiable = true;
    } else {
        ChangeInstructionState(e_INSTRUCTION_STATE::NoInstruction);
        IsInstructionAvlaiable = false;
    }
}

// Tutorial ------------------------------------------------------------------------------------------

void GamePlayManager::ChangeInstructionState(e_INSTRUCTION_STATE state) {
    // The step has to be stored before the panel is redrawn, because the panel's call takes no
    // argument.
    GlobalVariables::mInsState = state;
    if (auto* panel = InstructionHandler::Instance()) {
        panel->ChangeInstructionState();
    }
    IsInstructionAvlaiable = state != e_INSTRUCTION_STATE::NoInstruction;
}

void GamePlayManager::SetInstructionVisibleOnTrigger(e_INSTRUCTION_STATE state) {
    // Both sides share one ChangeDirection step; the side itself is kept in mInsSubState, which
    // must be written before state is overwritten.
    if (state == e_INSTRUCTION_STATE::ChangeDirection_Left ||
        state == e_INSTRUCTION_STATE::ChangeDirection_Right) {
        GlobalVariables::mInsSubState = state;
        state = e_INSTRUCTION_STATE::ChangeDirection;
    }
    // Set ahead of the delayed callback, which reads _ExitState when it fires and makes it the
    // game state. The pause button uses the same field.
    _ExitState = eGAME_STATE::Instruction;
    ChangeInstructionState(state);
    Invoke(
        "instruction",
        [this] {
            engine::Time::setTimeScale(0.0f);
            GlobalVariables::mGameState = _ExitState;
            // Frozen, every step closes with OK, the brake step included.
            if (auto* panel = InstructionHandler::Instance()) {
                panel->ChangeInstructionState();
            }
        },
        0.2f);
}

void GamePlayManager::CompleteTutorial() {
    // This flag makes both slider handlers return early, so throttle and branch choice stay
    // untouched behind the popup.
    isTutorialCompletePopUpShow = true;
    Invoke(
        "tutorialAd", [this] { CALL_LCAD1(); }, 1.0f);
    // The key is written even in a scene without the popup, as ShowPopup simply returns on null.
    prefs::Set(keys::TutorialComplete, 1);
    ChangeInstructionState(e_INSTRUCTION_STATE::NoInstruction);
    ShowPopup(_TutorialComplete.get());
}

void GamePlayManager::CALL_LCAD1() {
    // Level and balance are read once, when the delayed call fires, so both reports carry the same
    // numbers.
    const int level = levelselectionNew::mee().OpenLevelNumber();
    const int coins = progress::Balance();
    AdManager::RunActions(PageType::LCPage, level, coins);
    AdManager::RunActions(Actiontype::Lvl_Win, level, coins);
}
