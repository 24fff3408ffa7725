// The results of a run: points and stars while driving, then the level-complete and
// level-failed popups with what they pay out.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "ads/ad_manager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "frontend/levelselection_new.h"
#include "frontend/sound_controller.h"
#include "run/game_play_manager.h"
#include "run/level_data.h"
#include "run/points_lost.h"
#include "run/run_policy.h"
#include "state/game_manager.h"
#include "state/prefs.h"
#include "state/progress.h"
#include "state/scene_refs.h"
#include "ui_kit/text_util.h"
#include "world/level_manager.h"
#include "world/train_movement_script.h"

void GamePlayManager::HideResultRows(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        if (engine::GameObject* o = scene_refs::FindOptional(name)) {
            o->SetActive(false);
        }
    }
}

namespace {
/// Rounds halves to the even neighbour, as the result screens do.
float RoundHalfEven(float v) {
    // With the default rounding mode nearbyint turns 2.5 into 2 and 3.5 into 4, where std::round
    // would give 3 and 4.
    return std::nearbyint(v);
}

/// How each count-up writes its number into its popup item.
struct CounterFormat {
    const char* handler;
    bool twoDecimals;
    const char* suffix;
};
constexpr CounterFormat kCounterFormats[] = {
    {"OnUpdateInGame", false, ""},      {"OnUpdateDistance", true, " Km"}, {"OnUpdateTotalCoin", false, ""},
    {"OnUpdateTotalCoinLC", false, ""}, {"OnUpdateXP", false, ""},         {"OnUpdateRewards", false, ""},
};

// Whole numbers go through lround, which rounds halves away from zero: 2.5 becomes "3", unlike
// RoundHalfEven. With two decimals and the " Km" suffix, 1.5 becomes "1.50 Km".
std::string FormatCount(const CounterFormat& format, float value) {
    if (format.twoDecimals) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f%s", static_cast<double>(value), format.suffix);
        return text;
    }
    return std::to_string(std::lround(value)) + format.suffix;
}

/// Seconds between one earned star of the level-complete popup and the next.
constexpr float kStarStep = 0.3f;
} // namespace

// Results
// --------------------------------------------------------------------------------------------------------

void GamePlayManager::TrackTimeOverLimit() {
    if (GlobalVariables::mGameState != eGAME_STATE::GamePlay || !_trainMovementScript) {
        return;
    }
    // The limit itself is allowed: at a limit of 60, a speed of 60 adds nothing and 60.5 does.
    if (_trainMovementScript->m_fTrainSpeed >
        static_cast<float>(_trainMovementScript->m_iSpeedLimiterValue)) {
        secondsOverLimit += engine::Time::deltaTime();
    }
}

void GamePlayManager::ShowPointsLost(const char* label) {
    const RunPolicy& policy = RunPolicy::Current();
    if (!policy.ListsPointsLost()) {
        return;
    }
    if (engine::GameObject* o = scene_refs::FindOptional(label)) {
        if (auto* text = o->GetComponent<engine::Text>()) {
            text->text = PointsLostText({hornsMissed, signalsRun, secondsOverLimit}, policy.ScoresPoints());
        }
    }
}

void GamePlayManager::calculateStarsCountInUpdate() {
    if (!RunPolicy::Current().ScoresPoints()) {
        return;
    }
    SetText(_XPText, std::to_string(mi_XPPoint));
    // The third star is final: points lost afterwards still show in the XP text, but no star is
    // taken back. Below three the count can fall, so dropping under requiredXP2 turns _star2 off
    // again.
    if (previousStarsCount == 3) {
        return;
    }
    // Tested from the highest down, so the thresholds must not decrease from requiredXP1 to
    // requiredXP3. With 100, 200 and 300, 250 points fail the first test, pass the second and give
    // 2 stars.
    const int stars = mi_XPPoint >= requiredXP3   ? 3
                      : mi_XPPoint >= requiredXP2 ? 2
                      : mi_XPPoint >= requiredXP1 ? 1
                                                  : 0;
    previousStarsCount = stars;
    // The level-complete popup pays and draws by unlockedStars, so it has to be current when the
    // run ends. The star objects are touched only when the count changes.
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

// The win is worked out and passed to progress first. The popup then opens at once, its numbers
// follow after 0.5 s and the ads after 1 s.
void GamePlayManager::Levels_LevelCompleted() {
    GlobalVariables::mGameState = eGAME_STATE::LevelComplete;
    result_ = eGAME_STATE::LevelComplete;
    const levelselectionNew& page = levelselectionNew::mee();
    // OpenLevelNUm is one below the level number: 4 makes the current level 5 and, further down,
    // the next one to unlock 6.
    GlobalVariables::iCurrentLevel = page.OpenLevelNUm + 1;
    coinsColledted = 0;
    if (_scrLevelData) {
        // Stars index the table, so the rewards do not add up: two stars pay mi_CoinReward2 alone,
        // and no star pays 0. Without level data the win pays nothing.
        const int rewards[] = {0, _scrLevelData->mi_CoinReward1, _scrLevelData->mi_CoinReward2,
                               _scrLevelData->mi_CoinReward3};
        coinsColledted = rewards[std::clamp(unlockedStars, 0, 3)];
    }
    // The last level has no successor, so the number stops at iTotalLevels: with 50 levels,
    // OpenLevelNUm 49 gives min(51, 50) = 50.
    GlobalVariables::iNextLevelToUnlock = std::min(page.OpenLevelNUm + 2, GlobalVariables::iTotalLevels);
    progress::SaveLevelWin({GlobalVariables::iCurrentLevel, unlockedStars, GlobalVariables::iTotalLevels,
                            coinsColledted, GlobalVariables::iNextLevelToUnlock});
    // reward keeps the single payout, while coinsColledted grows when the win is doubled;
    // GetDoubleReward adds the first to the second.
    reward = coinsColledted;
    doubleReward_ = DoubleReward::Offered;
    ShowDoubleRewardButton(reward > 0);
    Invoke(
        "fillLevelComplete", [this] { FillLevelCompletePopup(); }, 0.5f);
    if (auto* sound = SoundController::Instance()) {
        sound->PlayLevelComplete();
    }
    Invoke(
        "CALL_LCAD", [this] { CALL_LCAD(); }, 1.0f);
    OpenLevelCompletePopup();
}

void GamePlayManager::FillLevelCompletePopup() {
    // The numbers count up from nothing while the stars fill in, so the result is read in order.
    RequestToCounter(_LC_XP, 0.0f, static_cast<float>(mi_XPPoint), 1.0f, 0.0f, "OnUpdateXP");
    SetText(_LC_Distance, std::to_string(static_cast<int>(RoundHalfEven(InGameDistance))) + "KM");
    RequestToCounter(_LC_Rewards, 0.0f, static_cast<float>(coinsColledted), 1.0f, 0.2f, "OnUpdateRewards");
    // The balance waits until the points have finished at 1 s and ends at 1.5 s, after the
    // rewards, which run from 0.2 to 1.2 s.
    RequestToCounter(_LC_TotalCoins, 0.0f, static_cast<float>(GameManager::totalCoins), 0.5f, 1.0f,
                     "OnUpdateTotalCoinLC");
    ShowPointsLost("LC_PointsLost");
    reward = coinsColledted;
    FillLevelCompleteStars();
}

void GamePlayManager::FillLevelCompleteStars() {
    engine::Ref<engine::GameObject>* stars[] = {&_LC_S1, &_LC_S2, &_LC_S3};
    for (int i = 0; i < 3; ++i) {
        // All three go off first, so that each earned star appears only when its own timer fires.
        if (*stars[i]) {
            (*stars[i])->SetActive(false);
        }
    }
    for (int i = 0; i < std::clamp(unlockedStars, 0, 3); ++i) {
        engine::Ref<engine::GameObject> star = *stars[i];
        if (!star) {
            continue;
        }
        Invoke(
            "lcStar" + std::to_string(i),
            [star] {
                if (!star) {
                    return;
                }
                star->SetActive(true);
                // The scale must be read before it is overwritten: the star jumps to 1.5 and
                // springs back to its own size in 0.1 s.
                const glm::vec3 own = star->transform().localScale;
                star->transform().localScale = {1.5f, 1.5f, 0.5f};
                engine::Tween::scale(star.get(), own, 0.1f).setEase(engine::EaseType::Spring);
            },
            kStarStep * static_cast<float>(i));
    }
}

void GamePlayManager::RequestToCounter(const engine::Ref<engine::Text>& textObject, float _from, float _to,
                                       float _time, float _delay, const std::string& OnUpdateProcess) {
    const auto* format = std::find_if(std::begin(kCounterFormats), std::end(kCounterFormats),
                                      [&](const CounterFormat& f) { return OnUpdateProcess == f.handler; });
    if (format == std::end(kCounterFormats)) {
        engine::Log("game")->error("no count-up handler named '{}'", OnUpdateProcess);
        return;
    }
    if (!textObject) {
        return;
    }
    const CounterFormat how = *format;
    // The start value is written now because the tween may wait: without it the popup would show
    // its old text during _delay.
    SetText(textObject, FormatCount(how, _from));
    // Only a count with neither time nor delay skips the tween; zero time with a delay still goes
    // through it, so the final number waits its turn.
    if (_time <= 0.0f && _delay <= 0.0f) {
        SetText(textObject, FormatCount(how, _to));
        return;
    }
    // The callback outlives this call, so it holds its own reference to the text and its own copy
    // of the format instead of the parameters.
    engine::Ref<engine::Text> target = textObject;
    // The tween belongs to the text's game object, which is the handle GetDoubleReward uses to
    // cancel it.
    engine::Tween::value(&textObject->gameObject(), _from, _to, std::max(_time, 0.0f))
        .setDelay(_delay)
        .setOnUpdate([target, how](float value) { SetText(target, FormatCount(how, value)); });
}

void GamePlayManager::ShowDoubleRewardButton(bool shown) {
    if (engine::GameObject* button = scene_refs::FindOptional("LC_DoubleReward")) {
        button->SetActive(shown);
    }
}

// The offer moves from Offered to Playing and ends at Paid, or returns to Offered when the video
// is closed early or none appears.
void GamePlayManager::GetDoubleReward() {
    // One result, one double: further presses while the video plays, or after it paid, do nothing.
    if (doubleReward_ != DoubleReward::Offered || reward <= 0) {
        return;
    }
    // Set before the request, because the callback could answer during the call; the test after it
    // would then see Paid or Offered and leave that outcome alone.
    doubleReward_ = DoubleReward::Playing;
    ShowDoubleRewardButton(false);
    engine::Ref<GamePlayManager> self(this);
    AdManager::ShowRewardVideoWithCallback([self](bool rewarded) {
        // The offer may have come back while the video was fetched (see below); it pays once.
        if (!self || self->doubleReward_ == DoubleReward::Paid) {
            return;
        }
        if (!rewarded) {
            // Closed early: the offer stands.
            self->doubleReward_ = DoubleReward::Offered;
            self->ShowDoubleRewardButton(true);
            return;
        }
        self->doubleReward_ = DoubleReward::Paid;
        // SaveLevelWin already received the first payout, so only one more is added: a reward of
        // 200 shows 400 here and AddCoins gets 200.
        self->coinsColledted += self->reward;
        // A count-up still running would write its older number over the doubled one.
        if (self->_LC_Rewards) {
            engine::Tween::cancel(&self->_LC_Rewards->gameObject());
        }
        SetText(self->_LC_Rewards, std::to_string(self->coinsColledted));
        const int balance = progress::AddCoins(self->reward);
        if (self->_LC_TotalCoins) {
            engine::Tween::cancel(&self->_LC_TotalCoins->gameObject());
        }
        SetText(self->_LC_TotalCoins, std::to_string(balance));
    });
    if (doubleReward_ == DoubleReward::Playing && !AdManager::FullScreenAdShowing()) {
        // No video came on screen (none loaded anywhere): the offer stands for another try.
        doubleReward_ = DoubleReward::Offered;
        ShowDoubleRewardButton(true);
    }
}

void GamePlayManager::SkipClicked() {
    GlobalVariables::iNextLevelToUnlock =
        std::min(levelselectionNew::mee().OpenLevelNUm + 2, GlobalVariables::iTotalLevels);
    prefs::Batch batch;
    // A skip can raise the stored value but not lower it: with 8 stored, skipping an early level
    // that leads to 4 changes nothing.
    if (GlobalVariables::iNextLevelToUnlock >= prefs::Get(keys::TotalLevelsToUnlock)) {
        prefs::Set(keys::TotalLevelsToUnlock, GlobalVariables::iNextLevelToUnlock);
    }
}

// Reads result_ and not the game state, and returns null when neither result is set, so the caller
// must test for it.
const char* GamePlayManager::ResultName() const {
    switch (result_) {
    case eGAME_STATE::LevelComplete:
        return "LevelComplete";
    case eGAME_STATE::LevelFailed:
        return "LevelFailed";
    default:
        return nullptr;
    }
}

void GamePlayManager::OnLevelCompleted() {
    RunPolicy::Current().OnFinishWon(*this);
}

void GamePlayManager::SetResultText(const char* label, const char* text) {
    if (engine::GameObject* o = scene_refs::FindOptional(label)) {
        if (auto* t = o->GetComponent<engine::Text>()) {
            t->text = text;
        }
    }
}

// Shows a result it is given: nothing here pays or saves the prize, so the caller must have
// settled the balance before.
void GamePlayManager::ShowFinishPopup(int prize, int balance) {
    if (auto* sound = SoundController::Instance()) {
        sound->PlayLevelComplete();
    }
    Invoke(
        "CALL_LCAD", [this] { CALL_LCAD(); }, 1.0f);
    GlobalVariables::mGameState = eGAME_STATE::LevelComplete;
    mb_isLevelWin = true;
    SetText(_LC_Rewards, std::to_string(prize));
    // A race earns no points, stars or distance: the popup shows only the prize and the balance,
    // not empty rows and stars that were never won, nor a video that would double nothing.
    HideResultRows({"LC_StarSlot1", "LC_StarSlot2", "LC_StarSlot3", "LC_Star1", "LC_Star2", "LC_Star3",
                    "LC_XPLabel", "LC_XPEarned", "LC_DistanceLabel", "_LC_Distance", "LC_DoubleReward"});
    SetResultText("LC_RewardLabel", "Prize");
    SetResultText("LevelCompleteTitle", "RACE WON");
    result_ = eGAME_STATE::LevelComplete;
    // A zero reward and the Paid state each make GetDoubleReward return at once, so a press that
    // still arrives cannot start a video.
    reward = 0;
    doubleReward_ = DoubleReward::Paid;
    // The balance counts up to what the player has now, the prize included, and says so.
    SetResultText("LC_TotalLabel", "Balance with prize");
    RequestToCounter(_LC_TotalCoins, 0.0f, static_cast<float>(balance), 0.5f, 1.0f, "OnUpdateTotalCoinLC");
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
    CountResultScreenLater();
}

void GamePlayManager::CountResultScreenLater() {
    // Counted 4 s after the screen opened: a screen left sooner takes this timer with its scene.
    Invoke(
        "shareCounter",
        [] {
            if (auto* gm = GameManager::Instance()) {
                gm->iShareRateCounter += 1;
                prefs::Set(keys::iShareRateCounter, gm->iShareRateCounter);
            }
        },
        4.0f);
}

void GamePlayManager::OnLevelFailed() {
    // Only a run being driven can fail. The state becomes LevelFailed below, so a second cause in
    // the same run does nothing, and neither does a failure reported during a station stop.
    if (GlobalVariables::mGameState != eGAME_STATE::GamePlay) {
        return;
    }
    if (mb_isTimeUp) {
        if (engine::GameObject* timesUp = scene_refs::FindOptional("TimesUpText")) {
            timesUp->SetActive(true);
        }
    }
    // Under a policy with crash recovery the first crash goes to the offer. Once levelCrashed is
    // set, or when time has run out, the code falls through and ends the run.
    if (RunPolicy::Current().OffersCrashRecovery() && !levelCrashed && !mb_isTimeUp) {
        OnLevelCrashed();
        return;
    }
    // Failing for good ends the crash offer: its countdown must not fire again and its popup
    // would otherwise cover the failed popup and swallow the clicks meant for it.
    if (levelCrashed) {
        EndCrashOffer();
        ThrowCarriagesOffTheRails();
    }
    Invoke(
        "CALL_LFAD", [this] { CALL_LFAD(); }, 1.0f);
    SetCameraBasedOnTag(10);
    if (auto* sound = SoundController::Instance()) {
        sound->PlayLevelFailed();
    }
    GlobalVariables::mGameState = eGAME_STATE::LevelFailed;
    result_ = eGAME_STATE::LevelFailed;
    mb_isLevelWin = false;
    mb_IsBreak = true;
    Invoke(
        "openFailed",
        [this] {
            // The state is tested again when the half second is over: if something else has
            // changed it by then, the popup stays closed.
            if (GlobalVariables::mGameState == eGAME_STATE::LevelFailed) {
                OpenLevelFailedPopup();
            }
        },
        0.5f);
}

void GamePlayManager::OpenLevelFailedPopup() {
    result_ = eGAME_STATE::LevelFailed;
    RunPolicy& policy = RunPolicy::Current();
    policy.FillFailedPopup(*this);
    RequestToCounter(_LF_TotalCoins, 0.0f, static_cast<float>(GameManager::totalCoins), 1.0f, 1.0f,
                     "OnUpdateTotalCoin");
    InPlayArea = false;
    ShowPopup(_LevelFailed.get());
    SetInviisbleLayer(_GamePlayUI.get());
    SetInviisbleLayer(_MapUI.get());
    GlobalVariables::mGameState = eGAME_STATE::LevelFailed;
    _ExitState = eGAME_STATE::LevelFailed;
    if (policy.CountsFailedScreen()) {
        CountResultScreenLater();
    }
}

std::vector<engine::Canvas*> GamePlayManager::ShownPopupCanvases() const {
    std::vector<engine::Canvas*> shown;
    for (const auto* popup : {&_LevelComplete, &_LevelFailed, &_LevelCrashed, &_Pause, &_TutorialComplete,
                              &_ExitPopUp, &_RatePopUp, &_SharePopUp}) {
        if (*popup) {
            // A popup counts as shown when its canvas is enabled. The result follows the fixed
            // order of the list, not the order of opening, so the last entry is not necessarily
            // the one on top.
            if (auto* canvas = (*popup)->GetComponent<engine::Canvas>(); canvas && canvas->enabled()) {
                shown.push_back(canvas);
            }
        }
    }
    return shown;
}

std::vector<std::string> GamePlayManager::ShownPopups() const {
    std::vector<std::string> shown;
    for (const engine::Canvas* canvas : ShownPopupCanvases()) {
        shown.push_back(canvas->gameObject().name);
    }
    return shown;
}

void GamePlayManager::CALL_LCAD() {
    const int level = levelselectionNew::mee().OpenLevelNumber();
    const int coins = progress::Balance();
    AdManager::RunActions(PageType::LCPage, level, coins);
    AdManager::RunActions(Actiontype::Lvl_Win, level, coins);
}

void GamePlayManager::CALL_LFAD() {
    // Fixed values go out here, so these arguments do not tell one failed level from another.
    AdManager::RunActions(PageType::LFPage, 1, 0);
    AdManager::RunActions(Actiontype::Lvl_Fail, 1, 0);
}
