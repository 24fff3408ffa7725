// The rules of a run: speed limits, floating messages, horn, signals, switches, the station
// cycle, crash recovery and the results.
#include <cmath>

#include "ads/ad_manager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "frontend/levelselection_new.h"
#include "frontend/sound_controller.h"
#include "run/game_play_manager.h"
#include "run/game_timer_handler.h"
#include "run/level_data.h"
#include "run/level_enabler.h"
#include "state/game_manager.h"
#include "state/prefs.h"
#include "ui_kit/button_anims.h"
#include "ui_kit/text_util.h"
#include "world/ai_way_point_movement.h"
#include "world/camera_smooth_follow.h"
#include "world/level_manager.h"
#include "world/pattern_manager.h"
#include "world/themes_manager.h"
#include "world/train_break_script.h"
#include "world/train_collision_handler.h"
#include "world/train_movement_script.h"

namespace {
// The message colours are fixed by the game: pure green for good news, pure red for penalties.
const glm::vec4 kGood{0.0f, 1.0f, 0.0f, 1.0f};
const glm::vec4 kBad{1.0f, 0.0f, 0.0f, 1.0f};
engine::Engine& Eng() { return engine::Engine::current(); }

/// Rounds halves to the even neighbour, as the result screens do.
float RoundHalfEven(float v) { return std::nearbyint(v); }
} // namespace

// Speed limit and messages -------------------------------------------------------------------------------

void GamePlayManager::SetSpeedLimit(int limit) {
    if (engine::GameObject* o = Eng().Find("MaxSpeedText")) {
        _SpeedLimitText = engine::Ref<engine::Text>(o->GetComponent<engine::Text>());
    }
    SetText(_SpeedLimitText, std::to_string(limit));
}

void GamePlayManager::ClearWarningText() {
    if (!_WarningText) {
        return;
    }
    _WarningText->text.clear();
    if (auto* rect = _WarningText->gameObject().GetComponent<engine::RectTransform>()) {
        rect->anchoredPosition = {0.0f, 0.0f};
    }
}

void GamePlayManager::SetWarningText(const std::string& _str, const glm::vec4& _color, float delay) {
    recentMessages_.push_back(_str);
    if (recentMessages_.size() > 32) {
        recentMessages_.erase(recentMessages_.begin());
    }
    if (!_WarningText) {
        return;
    }
    engine::GameObject& textObject = _WarningText->gameObject();
    _WarningText->text = _str;
    auto* rect = textObject.GetComponent<engine::RectTransform>();
    if (rect) {
        rect->anchoredPosition = {0.0f, 0.0f};
        OnWarningTextYPosition = rect->anchoredPosition.y;
        // The message rises 400 units over 1.5 s (y grows upwards in anchored positions).
        engine::Tween::moveRect(&textObject, {0.0f, OnWarningTextYPosition + 400.0f}, 1.5f)
            .setDelay(delay)
            .setEase(engine::EaseType::Linear);
    }
    _WarningText->color = _color;
    // Every message schedules its own clearing, 1.5 s after the call whatever the delay: an
    // earlier message's clearing also removes a later one still rising.
    Invoke("disableWaringingText", [this] { ClearWarningText(); }, 1.5f);
}

// Horn ------------------------------------------------------------------------------------------------------

void GamePlayManager::OnHornClick() {
    if (!mb_HornEnabled) {
        return;
    }
    mb_HornEnabled = false;
    ++hornsSounded;
    if (IsCampaign()) {
        mi_XPPoint += 250;
        calculateStarsCountInUpdate();
        SetWarningText("+250XP", kGood, 0.0f);
    } else {
        SetWarningText("+250 Coins", kGood, 0.0f);
        InGameCoins += 250;
        prefs::SetInt(keys::totalCoins, prefs::GetInt(keys::totalCoins) + 250);
    }
}

void GamePlayManager::OnResetHornBool(bool isEnable) {
    if (!isEnable && mb_HornEnabled) {
        ++hornsMissed;
        if (IsCampaign()) {
            SetWarningText("- 100XP", kBad, 0.0f);
            mi_XPPoint = std::max(0, mi_XPPoint - 100);
            calculateStarsCountInUpdate();
        } else {
            SetWarningText("-50 Coins", kBad, 0.0f);
            InGameCoins = std::max(0, InGameCoins - 50);
            const int balance = prefs::GetInt(keys::totalCoins);
            if (balance >= 50) {
                prefs::SetInt(keys::totalCoins, balance - 50);
            }
        }
    }
    mb_HornEnabled = isEnable;
}

// Signals ---------------------------------------------------------------------------------------------------

void GamePlayManager::OnSignalBroke() {
    ++signalsRun;
    if (IsCampaign()) {
        SetWarningText("Signal broke -100xp", kBad, 0.0f);
        mi_XPPoint = std::max(0, mi_XPPoint - 100);
        calculateStarsCountInUpdate();
        return;
    }
    SetWarningText(GlobalVariables::isMultiPlayerMode ? "Signal broke" : "Signal broke -100 Coins", kBad, 0.0f);
    InGameCoins = std::max(0, InGameCoins - 100);
    if (GameManager::Instance()) {
        const int balance = prefs::GetInt(keys::totalCoins);
        if (balance >= 100) {
            prefs::SetInt(keys::totalCoins, balance - 100);
        }
    }
}

void GamePlayManager::OnSignalBrokeMP() { SetWarningText("Signal broke.", kBad, 0.0f); }

// Switches --------------------------------------------------------------------------------------------------

void GamePlayManager::RequestToResetDirectionChangeValue() {
    mi_DirectionChangeArrayVal = 0;
    if (auto* patterns = PatternManager::Instance()) {
        patterns->ApplySky(PatternManager::nextPatternId);
    }
}

namespace {
void ThrowSwitch(TrackChangeHandler* handler) {
    if (!handler) {
        return;
    }
    handler->OnChangeTrackClick();
    if (engine::Transform* entry = handler->transform().GetChild(0)) {
        entry->gameObject().SetActive(false);
    }
}
} // namespace

void GamePlayManager::CalculateDirectionChange(eDIRECTION_TO_CHANGE swipedDirection, bool fromAI) {
    engine::Log("game")->debug("branch choice {} with {} armed (switch {} of section {})", static_cast<int>(swipedDirection),
                               static_cast<int>(mDirectionToChange), mi_DirectionChangeArrayVal, PatternManager::currentPatternId);
    if (swipedDirection != mDirectionToChange) {
        return;
    }
    if (IsCampaign()) {
        if (PathChanger_obj) {
            ThrowSwitch(PathChanger_obj->GetComponent<TrackChangeHandler>());
        }
        return; // stays armed until the zone's exit trigger clears it
    }
    if (!GlobalVariables::isMultiPlayerMode) {
        auto* patterns = PatternManager::Instance();
        PatternScript* pattern = patterns ? patterns->Pattern(PatternManager::currentPatternId) : nullptr;
        if (pattern && mi_DirectionChangeArrayVal < static_cast<int>(pattern->_scrTrackChange.size())) {
            ThrowSwitch(pattern->_scrTrackChange[static_cast<size_t>(mi_DirectionChangeArrayVal)].trackChanger.get());
            mi_DirectionChangeArrayVal += 1;
            mDirectionToChange = eDIRECTION_TO_CHANGE::None;
        }
        return;
    }
    ThemesManager* themes = ThemesManager::Instance();
    if (!themes) {
        return;
    }
    // The opponent's switch index is not tested against its own list: the race track offers the
    // opponent at least as many switches as the player's.
    if (mi_DirectionChangeArrayVal >= static_cast<int>(themes->trackChangePlayer1.size())) {
        return;
    }
    if (!fromAI) {
        ThrowSwitch(themes->trackChangePlayer1[static_cast<size_t>(mi_DirectionChangeArrayVal)].trackChanger.get());
        mi_DirectionChangeArrayVal += 1;
    } else if (themes->OpponentIsComputerDriven() &&
               mi_DirectionChangeArrayValAI < static_cast<int>(themes->trackChangePlayer2.size())) {
        ThrowSwitch(themes->trackChangePlayer2[static_cast<size_t>(mi_DirectionChangeArrayValAI)].trackChanger.get());
        mi_DirectionChangeArrayValAI += 1;
    }
    mDirectionToChange = eDIRECTION_TO_CHANGE::None;
}

// Cameras --------------------------------------------------------------------------------------------------

void GamePlayManager::OnStaticCameraEntry(engine::Transform* t) {
    isStaticCamera = true;
    cameraOldTag = iCameraCurrentView;
    if (auto* camera = CameraSmoothFollowWithRotation::Instance()) {
        camera->SetCameraToStatic(t, t ? e_CAMERA_MODE::BridgeView_1 : e_CAMERA_MODE::DriverView);
    }
}

void GamePlayManager::OnStaticCameraExit() {
    isStaticCamera = false;
    SetCameraBasedOnTag(cameraOldTag);
}

void GamePlayManager::OnTunnelEnterTrain(bool isOnTunnel) {
    if (auto* patterns = PatternManager::Instance()) {
        patterns->RequestToEnableEffect(PatternManager::currentPatternId, isOnTunnel);
    }
    if (isOnTunnel) {
        GlobalVariables::mCameraMode = e_CAMERA_MODE::FreeHandView;
        if (auto* camera = CameraSmoothFollowWithRotation::Instance()) {
            camera->SetTargetForCameraToFollow();
        }
    }
}

// Station cycle ----------------------------------------------------------------------------------------------

void GamePlayManager::OnStationStop() {
    cameraOldTag = iCameraCurrentView;
    SetWarningText("Station Reached", kGood, 0.0f);
    SetCameraBasedOnTag(2);
    GlobalVariables::mGameState = eGAME_STATE::Station;
    ++stationsServed;
    if (_trainMovementScript) {
        _trainMovementScript->OpenDoor();
    }
    if (!GlobalVariables::isMultiPlayerMode) {
        OnStationReacheStartAniamtion();
        if (auto* gm = GameManager::Instance()) {
            gm->stationCount += 1;
            prefs::SetInt(keys::stationCount, gm->stationCount);
            levelManager::stationsreached += 1;
        }
        if (IsCampaign()) {
            SetText(_StopsText,
                    std::to_string(levelManager::stationsreached) + "/" + std::to_string(levelManager::NumofStations));
        }
    }
    GameTimerHandler* timer = GameTimerHandler::Instance();
    if (!levelManager::LevelMode && !GlobalVariables::isMultiPlayerMode && timer && timer->isTimmerUpdate) {
        InGameCoins += 500;
        SetWarningText("+500 Coins", kGood, 0.0f);
        prefs::SetInt(keys::totalCoins, prefs::GetInt(keys::totalCoins) + 500);
        timer->isTimmerUpdate = false;
    }
    Invoke("CheckForLevelComplete", [this] { CheckForLevelComplete(); }, 5.0f);
}

void GamePlayManager::CheckForLevelComplete() {
    if (_scrLevelData) {
        _scrLevelData->mi_NoOfStops -= 1;
    }
    if (IsCampaign() && levelManager::stationsreached >= levelManager::NumofStations) {
        GlobalVariables::mGameState = eGAME_STATE::LevelComplete;
        Levels_LevelCompleted();
        return;
    }
    if (_trainMovementScript) {
        _trainMovementScript->CloseDoor();
    }
    if (auto* patterns = PatternManager::Instance()) {
        const int id = IsCampaign() ? levelManager::preId : PatternManager::currentPatternId;
        if (PatternScript* pattern = patterns->Pattern(id)) {
            pattern->RetireStation();
        }
    }
    SetCameraBasedOnTag(cameraOldTag);
    if (!IsCampaign()) {
        if (GameTimerHandler* timer = GameTimerHandler::Instance(); timer && _scrLevelData) {
            timer->UpdateTime(_scrLevelData->TimeForPattern(PatternManager::nextPatternId));
            timer->isTimmerUpdate = true;
        }
    }
    GlobalVariables::mGameState = eGAME_STATE::GamePlay;
    Invoke("goAhead", [this] { SetWarningText("Go Ahead for Next Station", kGood, 3.0f); }, 1.0f);
}

// Crash recovery ----------------------------------------------------------------------------------------------

void GamePlayManager::FreezeTrainBodies(float drag) {
    if (!_trainMovementScript) {
        return;
    }
    for (engine::RigidBody* body : _trainMovementScript->gameObject().GetComponentsInChildren<engine::RigidBody>()) {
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
    if (auto* brake = TrainBreakScript::Instance()) {
        brake->UseBreak();
        brake->PostBreak();
    }
    FreezeTrainBodies(1000.0f);
}

void GamePlayManager::StopCountdown() {
    CancelInvoke("countdown");
    fillamount = 100.0f;
}

void GamePlayManager::OnLevelCrashed() {
    StopTrainImediatly();
    ShowPopup(_LevelCrashed.get());
    levelCrashed = true;
    fillamount = 100.0f;
    InvokeRepeating("countdown", [this] {
        fillamount -= 0.1f;
        if (fillamount > 0.0f) {
            if (ResumeImage) {
                ResumeImage->SetFillAmount(fillamount / 100.0f);
            }
            return;
        }
        StopCountdown();
        if (auto* handler = TrainCollisionHandler::mee()) {
            handler->lFailCall();
        } else {
            OnLevelFailed();
        }
    }, 0.0f, 0.005f);
}

void GamePlayManager::VWatchedContinue() {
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
    f_DiffInSpeed = 1.0f;
    isReverse = true;
    LevelEnabler::TrainDirection = -1;
    if (GlobalVariables::iCurrentLevel == 5) {
        normalDirectionDuration = 10;
    }
    Invoke("ChangeToNormalDirection", [this] { ChangeToNormalDirection(); },
           static_cast<float>(normalDirectionDuration));
    for (engine::GameObject* effect : Eng().FindGameObjectsWithTag("Explosions")) {
        Eng().Destroy(effect);
    }
    if (TrainCollisionHandler::AiMovingTrainCollider) {
        if (auto* ai = TrainCollisionHandler::AiMovingTrainCollider->gameObject().GetComponentInParent<AIWayPointMovement>()) {
            ai->OnRequestToSetInitialPosition();
        }
    }
    if (crashResetAlertText) {
        crashResetAlertText->gameObject().SetActive(true);
    }
}

void GamePlayManager::ChangeToNormalDirection() {
    levelCrashed = false;
    StopTrainImediatly();
    for (auto& body : selectedBodies) {
        if (body) {
            body->drag = 0.0f;
            body->angularDrag = 0.0f;
        }
    }
    LevelEnabler::TrainDirection = 1;
    isReverse = false;
    f_DiffInSpeed = 0.0f;
    if (TrainCollisionHandler::disabledCollider) {
        TrainCollisionHandler::disabledCollider->SetEnabled(true);
    }
    if (auto* handler = TrainCollisionHandler::mee()) {
        handler->EnableCollider();
    }
    if (TrainCollisionHandler::AiMovingTrainCollider) {
        if (auto* ai = TrainCollisionHandler::AiMovingTrainCollider->gameObject().GetComponentInParent<AIWayPointMovement>()) {
            ai->OnRequestToSetInitialPosition();
            ai->mb_IsStart = false;
        }
        TrainCollisionHandler::AiMovingTrainCollider.reset();
    }
    if (crashResetAlertText) {
        crashResetAlertText->gameObject().SetActive(false);
    }
}

// Results --------------------------------------------------------------------------------------------------------

void GamePlayManager::calculateStarsCountInUpdate() {
    if (!IsCampaign()) {
        return;
    }
    SetText(_XPText, std::to_string(mi_XPPoint));
    if (previousStarsCount == 3) {
        return;
    }
    const int stars = mi_XPPoint >= requiredXP3 ? 3 : mi_XPPoint >= requiredXP2 ? 2 : mi_XPPoint >= requiredXP1 ? 1 : 0;
    previousStarsCount = stars;
    if (stars != unlockedStars) {
        unlockedStars = stars;
        auto show = [](engine::Ref<engine::GameObject>& star, bool on) {
            if (star) {
                star->SetActive(on);
            }
        };
        show(_star1, stars >= 1);
        show(_star2, stars >= 2);
        show(_star3, stars >= 3);
    }
}

void GamePlayManager::Levels_LevelCompleted() {
    GlobalVariables::mGameState = eGAME_STATE::LevelComplete;
    const levelselectionNew& page = levelselectionNew::mee();
    GlobalVariables::iCurrentLevel = page.OpenLevelNUm + 1;
    const std::string starsKey = keys::StarsGainedInEachLevel(GlobalVariables::iCurrentLevel);
    if (prefs::GetInt(starsKey) < unlockedStars) {
        prefs::SetInt(starsKey, unlockedStars);
    }
    int total = 0;
    for (int level = 1; level <= GlobalVariables::iTotalLevels; ++level) {
        total += prefs::GetInt(keys::StarsGainedInEachLevel(level));
    }
    prefs::SetInt(keys::TotalStarsGainedInAllLevels, total);
    coinsColledted = 0;
    if (_scrLevelData) {
        const int rewards[] = {0, _scrLevelData->mi_CoinReward1, _scrLevelData->mi_CoinReward2,
                               _scrLevelData->mi_CoinReward3};
        coinsColledted = rewards[std::clamp(unlockedStars, 0, 3)];
    }
    GameManager::totalCoins = prefs::GetInt(keys::totalCoins) + coinsColledted;
    prefs::SetInt(keys::totalCoins, GameManager::totalCoins);
    Invoke("fillLevelComplete", [this] { FillLevelCompletePopup(); }, 0.5f);
    GlobalVariables::iNextLevelToUnlock = std::min(page.OpenLevelNUm + 2, GlobalVariables::iTotalLevels);
    if (GlobalVariables::iNextLevelToUnlock >= prefs::GetInt(keys::TotalLevelsToUnlock)) {
        prefs::SetInt(keys::TotalLevelsToUnlock, GlobalVariables::iNextLevelToUnlock);
    }
    if (auto* sound = SoundController::Instance()) {
        sound->PlayLevelComplete();
    }
    Invoke("CALL_LCAD", [this] { CALL_LCAD(); }, 1.0f);
    OpenLevelCompletePopup();
}

void GamePlayManager::FillLevelCompletePopup() {
    SetText(_LC_XP, std::to_string(mi_XPPoint));
    SetText(_LC_Distance, std::to_string(static_cast<int>(RoundHalfEven(InGameDistance))) + "KM");
    SetText(_LC_Rewards, std::to_string(coinsColledted));
    reward = coinsColledted;
    engine::Ref<engine::GameObject>* stars[] = {&_LC_S1, &_LC_S2, &_LC_S3};
    for (int i = 0; i < 3; ++i) {
        if (*stars[i]) {
            (*stars[i])->SetActive(i < unlockedStars);
        }
    }
    for (auto* star : stars) {
        if (*star && (*star)->activeSelf()) {
            const glm::vec3 own = (*star)->transform().localScale;
            (*star)->transform().localScale = {1.5f, 1.5f, 0.5f};
            engine::Tween::scale(star->get(), own, 0.1f).setEase(engine::EaseType::Spring);
        }
    }
}

void GamePlayManager::OnLevelCompleted() {
    if (auto* sound = SoundController::Instance()) {
        sound->PlayLevelComplete();
    }
    Invoke("CALL_LCAD", [this] { CALL_LCAD(); }, 1.0f);
    GlobalVariables::mGameState = eGAME_STATE::LevelComplete;
    mb_isLevelWin = true;
    int prize = 0;
    if (auto* gm = GameManager::Instance();
        gm && GameManager::pathIndex >= 0 && GameManager::pathIndex < static_cast<int>(gm->Prize.size())) {
        prize = gm->Prize[static_cast<size_t>(GameManager::pathIndex)];
    }
    SetText(_LC_Rewards, std::to_string(prize));
    SetText(_LC_TotalCoins, std::to_string(GameManager::totalCoins));
    GameManager::totalCoins = prize + prefs::GetInt(keys::totalCoins);
    prefs::SetInt(keys::totalCoins, GameManager::totalCoins);
    OpenLevelCompletePopup();
}

void GamePlayManager::OpenLevelCompletePopup() {
    GlobalVariables::mGameState = eGAME_STATE::LevelComplete;
    _ExitState = eGAME_STATE::LevelComplete;
    ShowPopup(_LevelComplete.get());
    SetInviisbleLayer(_GamePlayUI.get());
    SetInviisbleLayer(_MapUI.get());
    if (_LevelFailed) {
        _LevelFailed->SetActive(false);
    }
    Invoke("shareCounter", [] {
        if (auto* gm = GameManager::Instance()) {
            gm->iShareRateCounter += 1;
            prefs::SetInt(keys::iShareRateCounter, gm->iShareRateCounter);
        }
    }, 4.0f);
}

void GamePlayManager::OnLevelFailed() {
    if (GlobalVariables::mGameState != eGAME_STATE::GamePlay) {
        return;
    }
    if (mb_isTimeUp) {
        if (engine::GameObject* timesUp = Eng().Find("TimesUpText")) {
            timesUp->SetActive(true);
        }
    }
    if (!GlobalVariables::isMultiPlayerMode && !levelCrashed && !mb_isTimeUp) {
        OnLevelCrashed();
        return;
    }
    Invoke("CALL_LFAD", [this] { CALL_LFAD(); }, 1.0f);
    SetCameraBasedOnTag(10);
    if (auto* sound = SoundController::Instance()) {
        sound->PlayLevelFailed();
    }
    GlobalVariables::mGameState = eGAME_STATE::LevelFailed;
    mb_isLevelWin = false;
    mb_IsBreak = true;
    Invoke("openFailed", [this] {
        if (GlobalVariables::mGameState == eGAME_STATE::LevelFailed) {
            OpenLevelFailedPopup();
        }
    }, 0.5f);
}

void GamePlayManager::OpenLevelFailedPopup() {
    const bool race = GlobalVariables::isMultiPlayerMode;
    if (!race) {
        if (auto* gm = GameManager::Instance()) {
            gm->distance += static_cast<short>(RoundHalfEven(InGameDistance));
            prefs::SetInt(keys::distance, gm->distance);
        }
        SetText(_LF_Coins, std::to_string(InGameCoins));
        char km[32];
        std::snprintf(km, sizeof km, "%.2f", InGameDistance);
        SetText(_LF_Distance, km);
        if (_LF_Title) {
            SetText(_LF_Title, mb_isTimeUp ? "Time Out!" : "");
        }
    }
    SetText(_LF_TotalCoins, std::to_string(GameManager::totalCoins));
    InPlayArea = false;
    ShowPopup(_LevelFailed.get());
    SetInviisbleLayer(_GamePlayUI.get());
    SetInviisbleLayer(_MapUI.get());
    GlobalVariables::mGameState = eGAME_STATE::LevelFailed;
    _ExitState = eGAME_STATE::LevelFailed;
    if (!IsCampaign()) {
        Invoke("shareCounter", [] {
            if (auto* gm = GameManager::Instance()) {
                gm->iShareRateCounter += 1;
                prefs::SetInt(keys::iShareRateCounter, gm->iShareRateCounter);
            }
        }, 4.0f);
    }
}

void GamePlayManager::CALL_LCAD() {
    const int level = levelselectionNew::mee().OpenLevelNUm;
    const int coins = prefs::GetInt(keys::totalCoins);
    AdManager::RunActions(PageType::LCPage, level, coins);
    AdManager::RunActions(Actiontype::Lvl_Win, level, coins);
}

void GamePlayManager::CALL_LFAD() {
    AdManager::RunActions(PageType::LFPage, 1, 0);
    AdManager::RunActions(Actiontype::Lvl_Fail, 1, 0);
}
