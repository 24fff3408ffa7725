/*
 * Holds the campaign's rules for a run: it connects the run to its text and star objects, takes
 * the star thresholds and the time from the level selection page, and turns horn and signal events
 * into changes of mi_XPPoint. Each of those changes is followed by a new star count, so the stars
 * keep up with the points. The run's end by stations is read from levelManager's counters.
 */
#include "run/campaign_policy.h"

#include <algorithm>
#include <string>

#include "engine/ui/text.h"
#include "frontend/levelselection_new.h"
#include "run/game_play_manager.h"
#include "run/game_timer_handler.h"
#include "run/points_lost.h"
#include "state/scene_refs.h"
#include "ui_kit/text_util.h"
#include "world/level_manager.h"
#include "world/track_change_handler.h"

void CampaignPolicy::FindRunUi(GamePlayManager& run) {
    StationRunPolicy::FindRunUi(run);
    run._StopsText = scene_refs::FindComponent<engine::Text>("AllStopsText");
    // Reads as reached over total, for example "2/5".
    SetText(run._StopsText, std::to_string(levelManager::stationsreached) + "/" +
                                std::to_string(levelManager::NumofStations));
    run._XPText = scene_refs::FindComponent<engine::Text>("XPGained");
    run._star1 = scene_refs::Find("Star1");
    run._star2 = scene_refs::Find("Star2");
    run._star3 = scene_refs::Find("Star3");
    run._LC_S1 = scene_refs::Find("LC_Star1");
    run._LC_S2 = scene_refs::Find("LC_Star2");
    run._LC_S3 = scene_refs::Find("LC_Star3");
    // Only the LC stars are switched off here; Star1 to Star3 keep the state the scene gave them.
    for (const auto* star : {&run._LC_S1, &run._LC_S2, &run._LC_S3}) {
        if (*star) {
            (*star)->SetActive(false);
        }
    }
    run._LC_XP = scene_refs::FindComponent<engine::Text>("LC_XPEarned");
    run._LC_Rewards = scene_refs::FindComponent<engine::Text>("LC_RewardEarned");
    run._LC_Distance = scene_refs::FindComponent<engine::Text>("_LC_Distance");
    SetText(run._LC_XP, "");
    SetText(run._LC_Rewards, "");
    const levelselectionNew& page = levelselectionNew::mee();
    // Copied once at this point, so a later change to the page's values does not reach the run by
    // itself.
    run.requiredXP1 = page.mi_XP1;
    run.requiredXP2 = page.mi_XP2;
    run.requiredXP3 = page.mi_XP3;
}

void CampaignPolicy::SetStartTime(GamePlayManager&, GameTimerHandler& timer) {
    const levelselectionNew& page = levelselectionNew::mee();
    timer.UpdateTime(page.TimeFor(page.OpenLevelNUm));
}

void CampaignPolicy::Tick(GamePlayManager& run) {
    run.ExperienceTick();
}

void CampaignPolicy::OnHornSounded(GamePlayManager& run) {
    run.mi_XPPoint += 250;
    run.calculateStarsCountInUpdate();
    run.SetWarningText("+250XP", GamePlayManager::kGoodNews, 0.0f);
}

void CampaignPolicy::OnHornMissed(GamePlayManager& run) {
    run.SetWarningText("- 100XP", GamePlayManager::kBadNews, 0.0f);
    // The total stops at 0 when the cost is larger than what is left. The warning above is fixed
    // text, so a change to kHornPoints needs the text changed as well.
    run.mi_XPPoint = std::max(0, run.mi_XPPoint - rule_costs::kHornPoints);
    run.calculateStarsCountInUpdate();
}

void CampaignPolicy::OnSignalRun(GamePlayManager& run) {
    run.SetWarningText("Signal broke -100xp", GamePlayManager::kBadNews, 0.0f);
    // Same floor at 0 as for a missed horn, with the signal's own cost and its own fixed text.
    run.mi_XPPoint = std::max(0, run.mi_XPPoint - rule_costs::kSignalPoints);
    run.calculateStarsCountInUpdate();
}

// The bool argument is ignored: the throw depends only on whether a switch is armed.
void CampaignPolicy::ThrowArmedSwitch(GamePlayManager& run, bool) {
    // The level's switch stays armed until the zone's exit trigger clears it.
    if (run.PathChanger_obj) {
        ThrowSwitch(run.PathChanger_obj->GetComponent<TrackChangeHandler>());
    }
}

bool CampaignPolicy::StationsEndRun() const {
    // With five stations the run ends at the fifth. A level with none meets the test at once,
    // since 0 >= 0.
    return levelManager::stationsreached >= levelManager::NumofStations;
}

int CampaignPolicy::StationSectionId() const {
    return levelManager::preId;
}
