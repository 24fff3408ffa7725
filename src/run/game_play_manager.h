#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "state/global_variables.h"
#include "state/menu_page.h"
#include "world/trigger_properties_for_train.h"

namespace engine {
class Slider;
class Text;
class Image;
class Canvas;
class GameObject;
class Transform;
class RigidBody;
} // namespace engine

class TrainMovementScript;
class LevelData;
class ButtonAnims;

/// The controller of one run in a gameplay scene: the run's state, the interface, the throttle
/// and branch choice, the speedometer, the button commands, and the rules of the run (speed
/// limits, horn, signals, switches, the station cycle, crash recovery, results and popups). What
/// differs between a campaign level, the endless mode and a race it asks the scene's RunPolicy.
class GamePlayManager : public engine::Behaviour {
public:
    static GamePlayManager* Instance();

    /// The text of the platform back key as a command; it differs from every button's command.
    static constexpr const char* kBackCommand = "__back__";

    // Driving ------------------------------------------------------------------------------------
    float f_DiffInSpeed = 0.0f;
    float f_DiffInSpeed_AI = 0.0f;
    bool mb_IsBreak = false;
    bool mb_IsAIBreak = false;
    bool isReverse = false;
    engine::Ref<TrainMovementScript> _trainMovementScript;
    eDIRECTION_TO_CHANGE mDirectionToChange = eDIRECTION_TO_CHANGE::None;
    int mi_DirectionChangeArrayVal = 0;
    int mi_DirectionChangeArrayValAI = 0;
    engine::Ref<engine::GameObject> PathChanger_obj;
    bool mb_IsStationLeftSide = true;
    bool levelCrashed = false;
    bool isLightsOn = false;

    // Run counters and results -------------------------------------------------------------------
    int InGameCoins = 0;
    float InGameDistance = 0.0f;
    int mi_XPPoint = 0;
    float mf_TimerToCalculateXP = 0.0f;
    float mf_TimerTargetToCalculateXP = 1.0f;
    int requiredXP1 = 0;
    int requiredXP2 = 0;
    int requiredXP3 = 0;
    int unlockedStars = 0;
    int previousStarsCount = 0;
    int coinsColledted = 0;
    int reward = 0;
    bool mb_isLevelWin = false;
    bool mb_isTimeUp = false;
    bool IsGameResult = false;
    engine::Ref<LevelData> _scrLevelData;

    // Camera -----------------------------------------------------------------------------------
    int iCameraCurrentView = 0;
    bool isStaticCamera = false;
    int cameraOldTag = 0;

    // Horn and warnings ----------------------------------------------------------------------------
    bool mb_HornEnabled = false;
    float OnWarningTextYPosition = 0.0f;

    // Crash recovery -----------------------------------------------------------------------------
    float fillamount = 100.0f;
    static int normalDirectionDuration;
    std::vector<engine::Ref<engine::RigidBody>> selectedBodies;

    // Popups and tutorial --------------------------------------------------------------------------
    bool IsInstructionAvlaiable = false;
    bool isTutorialCompletePopUpShow = false;
    eGAME_STATE _ExitState = eGAME_STATE::Pause;
    static bool InPlayArea;

    // Interface elements (found by name at start unless marked scene) -------------------------------
    engine::Ref<engine::Slider> _gAccelSlider;
    engine::Ref<engine::Slider> _gDirectionChangeSlider;
    engine::Ref<engine::Text> _WarningText;
    engine::Ref<engine::Text> _gSpeed;
    engine::Ref<engine::Text> _SpeedLimitText;
    engine::Ref<engine::Image> _SoundBtn;
    engine::Ref<engine::GameObject> _LevelComplete, _LevelFailed, _LevelCrashed, _Pause, _TutorialComplete,
        _ExitPopUp, _RatePopUp, _SharePopUp;
    engine::Ref<engine::Text> crashResetAlertText;
    engine::Ref<engine::GameObject> _GamePlayUI;
    engine::Ref<engine::GameObject> _ServerSearchingUI, _MapUI;
    engine::Ref<engine::Text> _KMText;
    engine::Ref<engine::Text> _StopsText, _XPText;
    engine::Ref<engine::GameObject> _star1, _star2, _star3;
    engine::Ref<engine::GameObject> _LC_S1, _LC_S2, _LC_S3;
    engine::Ref<engine::Text> _LC_XP, _LC_Rewards, _LC_Distance, _LC_TotalCoins;
    engine::Ref<engine::Text> _LF_Coins, _LF_Distance, _LF_TotalCoins;
    engine::Ref<engine::Text> _LF_Title; // the failed popup's title, "Time Out!" when time ran out
    std::string _SoundImgs[2] = {"sound_on", "sound_off"};   // scene
    glm::vec4 _cColorForNormalText{1.0f, 1.0f, 1.0f, 1.0f};  // scene
    glm::vec4 _cColorForWaringText{1.0f, 0.25f, 0.2f, 1.0f}; // scene
    engine::Ref<engine::Image> ResumeImage;       // the crash countdown ring, emptied as time runs out
    engine::Ref<engine::GameObject> dollerbutton; // scene

    // Lifecycle -------------------------------------------------------------------------------------
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // The controller itself --------------------------------------------------------------------------
    /// A button command sent to the controller; the rows of RunCommands() say what it does.
    void OnButtonClick(const std::string& _str);
    void OnAccelerometerSlider();
    void OnDirectionChangeSlider();
    void OnDirectionChnageSliderClick() { OnDirectionChangeSlider(); }
    void UpdatedSpeed();
    void OnChangeCameraButtonClick();
    void SetCameraBasedOnTag(int tag);
    void CheckSoundImage();
    static void SetVisibleLayer(engine::GameObject* t);
    /// Hides the named result rows that a run of this kind never fills.
    static void HideResultRows(std::initializer_list<const char*> names);
    /// Writes `text` into the result popup's label called `label`, where the scene has one.
    static void SetResultText(const char* label, const char* text);
    static void SetInviisbleLayer(engine::GameObject* t);
    void StartGamePlayAfterInitialCameraPos();

    // Speed limits, warnings, horn and direction changes -------------------------------------------
    void SetSpeedLimit(int limit);
    void SetWarningText(const std::string& _str, const glm::vec4& _color, float delay);
    void OnHornClick();
    void OnResetHornBool(bool isEnable);
    void OnSignalBroke();
    void OnSignalBrokeMP();
    void ResetDirectionChangeValue(eDIRECTION_TO_CHANGE changeInDirection) {
        mDirectionToChange = changeInDirection;
    }
    void RequestToResetDirectionChangeValue();
    void CalculateDirectionChange(eDIRECTION_TO_CHANGE swipedDirection, bool fromAI);
    void ChangeAIDirection(eDIRECTION_TO_CHANGE dir) { CalculateDirectionChange(dir, true); }
    void OnStaticCameraEntry(engine::Transform* t = nullptr);
    void OnStaticCameraExit();
    void OnTunnelEnterTrain(bool isOnTunnel);
    void OnStationStop();
    /// The boarding: the current section's passengers walk to the nearest door on the platform
    /// side and vanish 4 s later.
    void OnStationReacheStartAniamtion();
    /// Timed removal of the boarded passengers.
    engine::Routine deletechars(std::vector<struct CharacterInfo> aa);
    void CheckForLevelComplete();
    void StopTrainImediatly();
    void TakeReverseDirection();
    void ChangeToNormalDirection();
    void VWatchedContinue();
    void OnLevelCrashed();
    /// Ends the crash countdown without failing the run.
    void StopCountdown();
    /// Withdraws the crash popup and its countdown once the run has failed for good.
    void EndCrashOffer();
    /// A crash that failed the run lets the carriages leave the rails and roll over.
    void ThrowCarriagesOffTheRails();

    // Results ------------------------------------------------------------------------------------------
    void calculateStarsCountInUpdate();
    void Levels_LevelCompleted();
    /// The train crossed the finish first; the run's policy says what that pays.
    void OnLevelCompleted();
    /// The level-complete popup of a finish: `prize` as the reward, the balance counting up to
    /// `balance`, and none of the rows a finish never fills.
    void ShowFinishPopup(int prize, int balance);
    void OnLevelFailed();
    void CALL_LCAD();
    void CALL_LFAD();
    /// The level-complete popup's double-reward button: one watched video pays `reward` once more.
    /// The button is out of reach while its video plays and gone once it has paid.
    void GetDoubleReward();
    /// A watched skip video on the failed popup unlocks the next level; no stars, no coins.
    void SkipClicked();
    /// Counts `textObject` up from `_from` to `_to` over `_time` seconds after `_delay`; the
    /// named handler says how the number is written (see the table in game_play_results.cpp).
    void RequestToCounter(const engine::Ref<engine::Text>& textObject, float _from, float _to, float _time,
                          float _delay, const std::string& OnUpdateProcess);
    /// How the run ended: "LevelComplete", "LevelFailed", or nullptr while it is still going.
    const char* ResultName() const;

    // Tutorial -------------------------------------------------------------------------------------------
    /// Shows `state`, redraws the panel, and marks an instruction as active unless it is none.
    void ChangeInstructionState(e_INSTRUCTION_STATE state);
    /// An instruction volume's step: shown at once, the game frozen 0.2 s later until OK or "Halt".
    void SetInstructionVisibleOnTrigger(e_INSTRUCTION_STATE state);
    /// OK on the horn step: the tutorial-complete popup, the key written, the win reported.
    void CompleteTutorial();
    /// Reports the finished tutorial to the ad framework as a won level.
    void CALL_LCAD1();

    // Popups and navigation --------------------------------------------------------------------------------
    /// Shows a popup's canvas and plays its opening animations.
    void ShowPopup(engine::GameObject* popup);
    void OnPauseClick();
    void ClosePausePopUp();
    void OnShowExitPopUp(eGAME_STATE _state);
    void CloseExit();
    void OnPlayOnClick();
    void ShowFailRef();
    void OnExitClick() {}
    void OnRetryClick();
    void OnHomeClick();
    void OnNextClick();
    void OnHomeworldClick();
    void OnNextLevelClick();
    void OnShareButtonInPopUpClick();
    void OnShareCancelClick();
    /// Every way from a run to the menu: one frame later, ReturnToMenu(page).
    void ieRequestToLoadScene(menu::Page page);

    /// The names of the popups showing now, in a fixed order (for the state report and tests).
    std::vector<std::string> ShownPopups() const;
    /// The canvases of the popups shown now, in the same order.
    std::vector<engine::Canvas*> ShownPopupCanvases() const;
    /// Messages shown with SetWarningText, newest last (for the state report and tests).
    const std::vector<std::string>& recentMessages() const { return recentMessages_; }
    int hornsSounded = 0;
    int hornsMissed = 0;
    int signalsRun = 0;
    int stationsServed = 0;
    /// Seconds driven above the speed limit this run, for the result popups.
    float secondsOverLimit = 0.0f;
    /// Adds this frame to secondsOverLimit when the train is driven too fast.
    void TrackTimeOverLimit();
    /// Points for each second driven within the limit, once the train is moving.
    void ExperienceTick();
    /// Writes what cost points this run into the named result-popup label, if the scene has it.
    void ShowPointsLost(const char* label);

    /// The message colours are fixed by the game: pure green for good news, pure red for penalties.
    static inline const glm::vec4 kGoodNews{0.0f, 1.0f, 0.0f, 1.0f};
    static inline const glm::vec4 kBadNews{1.0f, 0.0f, 0.0f, 1.0f};

private:
    void SceneSetUp();
    void OpenLevelCompletePopup();
    void FillLevelCompletePopup();
    void OpenLevelFailedPopup();
    void HidePopup(engine::GameObject* popup);
    void FreezeTrainBodies(float drag);
    /// One more result screen shown, counted 4 s after it opened.
    void CountResultScreenLater();
    void ClearWarningText();

    /// Shows the popup's earned stars one after another, each with its pop.
    void FillLevelCompleteStars();
    /// Offers the double-reward button only while there is an unpaid reward to double.
    void ShowDoubleRewardButton(bool shown);

    enum class DoubleReward { Offered, Playing, Paid };
    DoubleReward doubleReward_ = DoubleReward::Offered;

    static engine::Ref<GamePlayManager> _instance;
    std::vector<std::string> recentMessages_;
    eGAME_STATE result_ = eGAME_STATE::GamePlay; // LevelComplete or LevelFailed once decided
};
