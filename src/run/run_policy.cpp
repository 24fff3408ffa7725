/*
 * Decides which rules the open scene plays by and supplies the behaviour the kinds of run share.
 * Choose puts a policy object for the wanted kind into the scene, and Current hands it to whoever
 * needs a rule, falling back to the campaign. The RunPolicy methods below charge and pay coins,
 * set the time for the next section and throw switches, while the StationRunPolicy methods fill
 * the result popups for runs with stations. Run totals live on the GamePlayManager passed in,
 * apart from the player's stored balance and distance.
 */
#include "run/run_policy.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/instance_slot.h"
#include "engine/ui/text.h"
#include "run/campaign_policy.h"
#include "run/endless_policy.h"
#include "run/game_play_manager.h"
#include "run/game_timer_handler.h"
#include "run/level_data.h"
#include "run/points_lost.h"
#include "run/race_policy.h"
#include "state/game_manager.h"
#include "state/global_variables.h"
#include "state/prefs.h"
#include "state/progress.h"
#include "state/scene_refs.h"
#include "ui_kit/text_util.h"
#include "world/pattern_manager.h"
#include "world/track_change_handler.h"

engine::Ref<RunPolicy> RunPolicy::_current;

RunPolicy& RunPolicy::Current() {
    // A policy replaced this frame is still listed until the end-of-frame sweep.
    if (_current && _current->isDestroyed()) {
        _current.reset();
    }
    if (RunPolicy* policy = engine::FindInstance(_current)) {
        return *policy;
    }
    // A scene with no policy object plays as a campaign. This instance is created once, belongs to
    // no scene and is shared by later ones, so state stored in it would carry over.
    static CampaignPolicy campaign;
    return campaign;
}

RunPolicy& RunPolicy::Choose(engine::Engine& e, RunKind kind) {
    // The menus read the race flag to know which page a player backing out returns to.
    GlobalVariables::isMultiPlayerMode = kind == RunKind::Race;
    // Old policies go before the new one is added; searching afterwards would find and destroy the
    // new one too.
    for (RunPolicy* old : e.FindObjectsOfType<RunPolicy>(true)) {
        e.Destroy(old);
    }
    engine::GameObject* holder = e.CreateObject("RunPolicy");
    RunPolicy* policy = nullptr;
    switch (kind) {
    case RunKind::Campaign:
        policy = holder->AddComponent<CampaignPolicy>();
        break;
    case RunKind::Endless:
        policy = holder->AddComponent<EndlessPolicy>();
        break;
    case RunKind::Race:
        policy = holder->AddComponent<RacePolicy>();
        break;
    }
    // Stored directly because the destroyed policies stay listed until the end of the frame, and a
    // search by Current could find one of them instead.
    _current = policy;
    return *policy;
}

// Coins: what the endless mode and the race pay and charge -------------------------------------

void RunPolicy::OnHornSounded(GamePlayManager& run) {
    run.SetWarningText("+250 Coins", GamePlayManager::kGoodNews, 0.0f);
    // The 250 goes both to this run's count and to the player's balance; the saturating sum stops
    // at the limit instead of overflowing.
    run.InGameCoins = prefs::SaturatingAdd(run.InGameCoins, 250);
    progress::AddCoins(250);
}

void RunPolicy::OnHornMissed(GamePlayManager& run) {
    run.SetWarningText("-50 Coins", GamePlayManager::kBadNews, 0.0f);
    // The run's count stops at zero: with 30 coins earned, a cost of 50 leaves 0, not -20. The
    // balance is still charged the full 50.
    run.InGameCoins = std::max(0, run.InGameCoins - rule_costs::kHornCoins);
    progress::SpendCoins(rule_costs::kHornCoins);
}

void RunPolicy::OnSignalRun(GamePlayManager& run) {
    ChargeForSignal(run, "Signal broke -100 Coins");
}

// Shared so that a policy can change the wording but not the cost; RacePolicy passes a text
// without the amount.
void RunPolicy::ChargeForSignal(GamePlayManager& run, const char* message) {
    run.SetWarningText(message, GamePlayManager::kBadNews, 0.0f);
    run.InGameCoins = std::max(0, run.InGameCoins - rule_costs::kSignalCoins);
    // Without a GameManager only the run's own count drops.
    if (GameManager::Instance()) {
        progress::SpendCoins(rule_costs::kSignalCoins);
    }
}

int RunPolicy::StationSectionId() const {
    return PatternManager::currentPatternId;
}

void RunPolicy::OnStationLeft(GamePlayManager& run) {
    if (GameTimerHandler* timer = GameTimerHandler::Instance(); timer && run._scrLevelData) {
        // The time is that of the section ahead, not the one just left; a pattern without an entry
        // in the table gives 0 seconds.
        timer->UpdateTime(run._scrLevelData->TimeForPattern(PatternManager::nextPatternId));
        timer->isTimmerUpdate = true;
    }
}

void RunPolicy::ThrowSwitch(TrackChangeHandler* handler) {
    if (!handler) {
        return;
    }
    handler->OnChangeTrackClick();
    // The first child is taken as the switch's entry and is turned off once the switch is thrown,
    // so the order of children in the scene matters.
    if (engine::Transform* entry = handler->transform().GetChild(0)) {
        entry->gameObject().SetActive(false);
    }
}

void RunPolicy::RestartScene(GamePlayManager& run) {
    engine::Engine& e = run.gameObject().engine();
    e.LoadScene(e.activeSceneName());
}

// The runs along a line of stations --------------------------------------------------------------

void StationRunPolicy::FindRunUi(GamePlayManager& run) {
    run._KMText = scene_refs::FindComponent<engine::Text>("KM-Dist");
    run._LF_Coins = scene_refs::FindComponent<engine::Text>("LF_Coins");
    run._LF_Distance = scene_refs::FindComponent<engine::Text>("LF_Distance");
    run._LF_Title = scene_refs::FindComponent<engine::Text>("LF_Title");
    SetText(run._LF_Title, "");
}

void StationRunPolicy::FillFailedPopup(GamePlayManager& run) {
    // Kept also when the run was started without the menus' persistent manager: the driven
    // distance belongs to the player, not to the manager. Halves round to the even neighbour, as
    // the result screens do.
    prefs::Batch batch;
    GameManager* gm = GameManager::Instance();
    // The manager's total is preferred when there is one; otherwise the stored value is the
    // starting point. The new total is written back to both, so they agree.
    const int before = gm ? gm->distance : prefs::Get(keys::distance);
    const int after = prefs::SaturatingAdd(before, static_cast<short>(std::nearbyint(run.InGameDistance)));
    if (gm) {
        gm->distance = after;
    }
    prefs::Set(keys::distance, after);
    // The popup counts up to this run's figures, not to the stored totals.
    run.RequestToCounter(run._LF_Coins, 0.0f, static_cast<float>(run.InGameCoins), 1.0f, 0.0f,
                         "OnUpdateInGame");
    run.RequestToCounter(run._LF_Distance, 0.0f, run.InGameDistance, 1.0f, 0.5f, "OnUpdateDistance");
    if (run._LF_Title) {
        SetText(run._LF_Title, run.mb_isTimeUp ? "Time Out!" : "");
    }
    run.ShowPointsLost("LF_PointsLost");
}

void StationRunPolicy::OnFinishWon(GamePlayManager& run) {
    // Adds nothing; the call is made for its return value, which the popup takes beside the prize
    // of 0.
    run.ShowFinishPopup(0, progress::AddCoins(0));
}

void StationRunPolicy::Retry(GamePlayManager& run) {
    RestartScene(run);
}
