// The results of a run: points and stars while driving, then the level-complete and
// level-failed popups with what they pay out.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ads/ad_manager.h"
#include "engine/core/engine.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "frontend/levelselection_new.h"
#include "frontend/sound_controller.h"
#include "run/game_play_manager.h"
#include "run/level_data.h"
#include "run/points_lost.h"
#include "state/game_manager.h"
#include "state/prefs.h"
#include "state/scene_refs.h"
#include "ui_kit/text_util.h"
#include "world/level_manager.h"
#include "world/train_movement_script.h"

namespace {
/// Rounds halves to the even neighbour, as the result screens do.
float RoundHalfEven(float v) {
    return std::nearbyint(v);
}
} // namespace

// Results
// --------------------------------------------------------------------------------------------------------

void GamePlayManager::TrackTimeOverLimit() {
    if (GlobalVariables::mGameState != eGAME_STATE::GamePlay || !_trainMovementScript) {
        return;
    }
    if (_trainMovementScript->m_fTrainSpeed >
        static_cast<float>(_trainMovementScript->m_iSpeedLimiterValue)) {
        secondsOverLimit += engine::Time::deltaTime();
    }
}

void GamePlayManager::ShowPointsLost(const char* label) {
    if (GlobalVariables::isMultiPlayerMode) {
        return;
    }
    if (engine::GameObject* o = scene_refs::FindOptional(label)) {
        if (auto* text = o->GetComponent<engine::Text>()) {
            text->text = PointsLostText({hornsMissed, signalsRun, secondsOverLimit}, IsCampaign());
        }
    }
}

void GamePlayManager::calculateStarsCountInUpdate() {
    if (!IsCampaign()) {
        return;
    }
    SetText(_XPText, std::to_string(mi_XPPoint));
    if (previousStarsCount == 3) {
        return;
    }
    const int stars = mi_XPPoint >= requiredXP3   ? 3
                      : mi_XPPoint >= requiredXP2 ? 2
                      : mi_XPPoint >= requiredXP1 ? 1
                                                  : 0;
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
    coinsColledted = 0;
    if (_scrLevelData) {
        const int rewards[] = {0, _scrLevelData->mi_CoinReward1, _scrLevelData->mi_CoinReward2,
                               _scrLevelData->mi_CoinReward3};
        coinsColledted = rewards[std::clamp(unlockedStars, 0, 3)];
    }
    GlobalVariables::iNextLevelToUnlock = std::min(page.OpenLevelNUm + 2, GlobalVariables::iTotalLevels);
    GameManager::totalCoins =
        progress::SaveLevelWin({GlobalVariables::iCurrentLevel, unlockedStars, GlobalVariables::iTotalLevels,
                                coinsColledted, GlobalVariables::iNextLevelToUnlock});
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
    SetText(_LC_XP, std::to_string(mi_XPPoint));
    SetText(_LC_Distance, std::to_string(static_cast<int>(RoundHalfEven(InGameDistance))) + "KM");
    SetText(_LC_Rewards, std::to_string(coinsColledted));
    ShowPointsLost("LC_PointsLost");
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
    Invoke(
        "CALL_LCAD", [this] { CALL_LCAD(); }, 1.0f);
    GlobalVariables::mGameState = eGAME_STATE::LevelComplete;
    mb_isLevelWin = true;
    int prize = 0;
    if (auto* gm = GameManager::Instance();
        gm && GameManager::pathIndex >= 0 && GameManager::pathIndex < static_cast<int>(gm->Prize.size())) {
        prize = gm->Prize[static_cast<size_t>(GameManager::pathIndex)];
    }
    SetText(_LC_Rewards, std::to_string(prize));
    SetText(_LC_TotalCoins, std::to_string(GameManager::totalCoins));
    GameManager::totalCoins = progress::AddCoins(prize);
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
                prefs::SetInt(keys::iShareRateCounter, gm->iShareRateCounter);
            }
        },
        4.0f);
}

void GamePlayManager::OnLevelFailed() {
    if (GlobalVariables::mGameState != eGAME_STATE::GamePlay) {
        return;
    }
    if (mb_isTimeUp) {
        if (engine::GameObject* timesUp = scene_refs::FindOptional("TimesUpText")) {
            timesUp->SetActive(true);
        }
    }
    if (!GlobalVariables::isMultiPlayerMode && !levelCrashed && !mb_isTimeUp) {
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
    mb_isLevelWin = false;
    mb_IsBreak = true;
    Invoke(
        "openFailed",
        [this] {
            if (GlobalVariables::mGameState == eGAME_STATE::LevelFailed) {
                OpenLevelFailedPopup();
            }
        },
        0.5f);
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
        ShowPointsLost("LF_PointsLost");
    }
    SetText(_LF_TotalCoins, std::to_string(GameManager::totalCoins));
    InPlayArea = false;
    ShowPopup(_LevelFailed.get());
    SetInviisbleLayer(_GamePlayUI.get());
    SetInviisbleLayer(_MapUI.get());
    GlobalVariables::mGameState = eGAME_STATE::LevelFailed;
    _ExitState = eGAME_STATE::LevelFailed;
    if (!IsCampaign()) {
        CountResultScreenLater();
    }
}

std::vector<std::string> GamePlayManager::ShownPopups() const {
    std::vector<std::string> shown;
    for (const auto* popup : {&_LevelComplete, &_LevelFailed, &_LevelCrashed, &_Pause, &_TutorialComplete,
                              &_ExitPopUp, &_RatePopUp, &_SharePopUp}) {
        if (*popup) {
            if (auto* canvas = (*popup)->GetComponent<engine::Canvas>(); canvas && canvas->enabled()) {
                shown.push_back((*popup)->name);
            }
        }
    }
    return shown;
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
