// The rules of a run: speed limits, floating messages, horn, signals, switches, the static
// cameras and the station cycle.
#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/tween/tween.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "run/game_play_manager.h"
#include "run/game_timer_handler.h"
#include "run/level_data.h"
#include "run/points_lost.h"
#include "run/run_policy.h"
#include "state/game_manager.h"
#include "state/prefs.h"
#include "state/progress.h"
#include "state/scene_refs.h"
#include "ui_kit/text_util.h"
#include "world/camera_smooth_follow.h"
#include "world/driving_aids.h"
#include "world/level_manager.h"
#include "world/pattern_manager.h"
#include "world/themes_manager.h"
#include "world/track_change_handler.h"
#include "world/train_movement_script.h"

// Speed limit and messages -------------------------------------------------------------------------------

void GamePlayManager::SetSpeedLimit(int limit) {
    // Looked up on each call; when the scene has no such object, the text found earlier stays in
    // use.
    if (engine::GameObject* o = scene_refs::Find("MaxSpeedText")) {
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
    // Recorded before the text is tested, so the list also grows in a scene without a warning
    // text. It holds the latest 32, oldest first: the 33rd message pushes out the first.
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
        // Zero after the reset above, so the rise ends at 400. Without that reset a message would
        // start from where the last one had got to.
        OnWarningTextYPosition = rect->anchoredPosition.y;
        // The message rises 400 units over 1.5 s (y grows upwards in anchored positions).
        engine::Tween::moveRect(&textObject, {0.0f, OnWarningTextYPosition + 400.0f}, 1.5f)
            .setDelay(delay)
            .setEase(engine::EaseType::Linear);
    }
    _WarningText->color = _color;
    // Every message schedules its own clearing, 1.5 s after the call whatever the delay: an
    // earlier message's clearing also removes a later one still rising.
    Invoke(
        "disableWaringingText", [this] { ClearWarningText(); }, 1.5f);
}

// Horn ------------------------------------------------------------------------------------------------------

void GamePlayManager::OnHornClick() {
    if (!mb_HornEnabled) {
        return;
    }
    // One press answers one arming: a second press is ignored, and OnResetHornBool finds the flag
    // down and counts no miss.
    mb_HornEnabled = false;
    ++hornsSounded;
    RunPolicy::Current().OnHornSounded(*this);
}

// Called with true to arm the horn and with false to end the chance. If it is still armed at
// false, nobody sounded it, so it counts as missed; a repeated false adds nothing because the flag
// is already down.
void GamePlayManager::OnResetHornBool(bool isEnable) {
    if (!isEnable && mb_HornEnabled) {
        ++hornsMissed;
        RunPolicy::Current().OnHornMissed(*this);
    }
    mb_HornEnabled = isEnable;
}

// Signals ---------------------------------------------------------------------------------------------------

void GamePlayManager::OnSignalBroke() {
    ++signalsRun;
    RunPolicy::Current().OnSignalRun(*this);
}

// Shows the message only: unlike OnSignalBroke it neither counts the signal nor calls the policy.
void GamePlayManager::OnSignalBrokeMP() {
    SetWarningText("Signal broke.", kBadNews, 0.0f);
}

// Switches --------------------------------------------------------------------------------------------------

void GamePlayManager::RequestToResetDirectionChangeValue() {
    mi_DirectionChangeArrayVal = 0;
    if (auto* patterns = PatternManager::Instance()) {
        patterns->ApplySky(PatternManager::nextPatternId);
    }
}

void GamePlayManager::CalculateDirectionChange(eDIRECTION_TO_CHANGE swipedDirection, bool fromAI) {
    // Logged before the test below, so choices that are turned down leave a trace too.
    engine::Log("game")->debug("branch choice {} with {} armed (switch {} of section {})",
                               static_cast<int>(swipedDirection), static_cast<int>(mDirectionToChange),
                               mi_DirectionChangeArrayVal, PatternManager::currentPatternId);
    // A choice that differs from the armed direction is dropped and leaves the switch as it was,
    // so the matching one can still follow.
    if (swipedDirection != mDirectionToChange) {
        return;
    }
    RunPolicy::Current().ThrowArmedSwitch(*this, fromAI);
}

// Cameras --------------------------------------------------------------------------------------------------

void GamePlayManager::OnStaticCameraEntry(engine::Transform* t) {
    if (DrivingAids::HoldTracksideCamera()) {
        return; // a switch choice is pending: its arrow must stay in the driver's sight
    }
    isStaticCamera = true;
    // cameraOldTag holds a single view, and station stops save theirs in it too, so a later save
    // replaces an earlier one.
    cameraOldTag = iCameraCurrentView;
    if (auto* camera = CameraSmoothFollowWithRotation::Instance()) {
        camera->SetCameraToStatic(t, t ? e_CAMERA_MODE::BridgeView_1 : e_CAMERA_MODE::DriverView);
    }
}

void GamePlayManager::OnStaticCameraExit() {
    // An entry that was held back never saved a view, so restoring one here would bring back an
    // older one.
    if (DrivingAids::TakeHeldCameraExit()) {
        return; // the cut it closes was skipped or already ended
    }
    isStaticCamera = false;
    SetCameraBasedOnTag(cameraOldTag);
}

void GamePlayManager::OnTunnelEnterTrain(bool isOnTunnel) {
    if (auto* patterns = PatternManager::Instance()) {
        patterns->RequestToEnableEffect(PatternManager::currentPatternId, isOnTunnel);
    }
    // Only the way in touches the camera; on the way out the effect is switched and the view stays
    // as it is.
    if (isOnTunnel) {
        GlobalVariables::mCameraMode = e_CAMERA_MODE::FreeHandView;
        if (auto* camera = CameraSmoothFollowWithRotation::Instance()) {
            camera->SetTargetForCameraToFollow();
        }
    }
}

// Station cycle
// ----------------------------------------------------------------------------------------------

void GamePlayManager::OnStationStop() {
    // Saved before the switch to tag 2; CheckForLevelComplete goes back to it five seconds later.
    cameraOldTag = iCameraCurrentView;
    SetWarningText("Station Reached", kGoodNews, 0.0f);
    SetCameraBasedOnTag(2);
    // Leaving GamePlay pauses the countdown and the time over the limit, and makes OnLevelFailed
    // return, until CheckForLevelComplete sets it again.
    GlobalVariables::mGameState = eGAME_STATE::Station;
    ++stationsServed;
    if (_trainMovementScript) {
        _trainMovementScript->OpenDoor();
    }
    RunPolicy& policy = RunPolicy::Current();
    // Set only when a stop was really counted; it then picks the save that joins count and coins
    // over a plain coin payment.
    GameManager* counted = nullptr;
    if (policy.ServesStations()) {
        OnStationReacheStartAniamtion();
        if (auto* gm = GameManager::Instance()) {
            gm->stationCount = prefs::SaturatingAdd(gm->stationCount, 1);
            counted = gm;
            levelManager::stationsreached += 1;
        }
        // Only a campaign level shows its stops served (the run has the text only then).
        SetText(_StopsText, std::to_string(levelManager::stationsreached) + "/" +
                                std::to_string(levelManager::NumofStations));
    }
    const int paid = policy.PayForStationStop(*this, GameTimerHandler::Instance());
    // The stop count and the coins it pays are one result on disk.
    if (counted) {
        progress::SaveStationStop(counted->stationCount, paid);
    } else if (paid != 0) {
        progress::AddCoins(paid);
    }
    Invoke(
        "CheckForLevelComplete", [this] { CheckForLevelComplete(); }, 5.0f);
}

void GamePlayManager::CheckForLevelComplete() {
    if (_scrLevelData) {
        // Taken off before the policy is asked, so a policy that reads it sees the stops left
        // after this one.
        _scrLevelData->mi_NoOfStops -= 1;
    }
    RunPolicy& policy = RunPolicy::Current();
    // When this ends the run, the doors are not closed and the camera is not moved back;
    // everything below is for driving on.
    if (policy.StationsEndRun()) {
        GlobalVariables::mGameState = eGAME_STATE::LevelComplete;
        Levels_LevelCompleted();
        return;
    }
    if (_trainMovementScript) {
        _trainMovementScript->CloseDoor();
    }
    if (auto* patterns = PatternManager::Instance()) {
        if (PatternScript* pattern = patterns->Pattern(policy.StationSectionId())) {
            pattern->RetireStation();
        }
    }
    SetCameraBasedOnTag(cameraOldTag);
    // Runs while the state is still Station; driving, and with it the countdown, resumes on the
    // next line.
    policy.OnStationLeft(*this);
    GlobalVariables::mGameState = eGAME_STATE::GamePlay;
    Invoke(
        "goAhead", [this] { SetWarningText("Go Ahead for Next Station", kGoodNews, 3.0f); }, 1.0f);
}
