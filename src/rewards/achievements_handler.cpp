/*
 * Answers whether saved progress meets a platform achievement's condition. CheckForAchievements
 * hands the tag to Reached, which works it out afresh from the saved level and star counts or from
 * the train list, and logs a hit. The result is not stored, so asking again while progress stands
 * gives and logs the same answer.
 */
#include "rewards/achievements_handler.h"

#include <algorithm>

#include "engine/core/log.h"
#include "rewards/persistent_instance.h"
#include "state/game_manager.h"
#include "state/prefs.h"

namespace {
constexpr int kCampaignLevels = 10;
} // namespace

AchievementsHandler* AchievementsHandler::Instance() {
    return FindOrMakePersistent(_instance, "AchievementsHandler", [](AchievementsHandler&) {});
}

bool AchievementsHandler::CheckForAchievements(eACHIEVEMENTSTAG _tag) {
    const bool reached = Reached(_tag);
    if (reached) {
        engine::Log("game")->debug("platform achievement {} reached; no service here to report it to",
                                   static_cast<int>(_tag));
    }
    return reached;
}

bool AchievementsHandler::Reached(eACHIEVEMENTSTAG _tag) {
    const int levels = prefs::Get(keys::UnloackedLevelsCount);
    const int stars = prefs::Get(keys::TotalStarsGainedInAllLevels);
    switch (_tag) {
    case eACHIEVEMENTSTAG::Unlock_Level_6:
    case eACHIEVEMENTSTAG::Unlock_Level_11:
    case eACHIEVEMENTSTAG::Unlock_Level_16:
    case eACHIEVEMENTSTAG::Unlock_Level_21:
    case eACHIEVEMENTSTAG::Unlock_Level_26:
    case eACHIEVEMENTSTAG::Unlock_Level_31:
        // The enum values drive this formula: Unlock_Level_16 has value 2, so it needs 6 + 5 * 2 =
        // 16 levels. Renumbering the tags would shift the thresholds.
        return levels >= 6 + 5 * static_cast<int>(_tag);
    case eACHIEVEMENTSTAG::Unlock_AllTrains:
        // all_of is true for an empty range, so an empty train list has to be ruled out first.
        return !GameManager::TRAINS.empty() &&
               std::all_of(GameManager::TRAINS.begin(), GameManager::TRAINS.end(),
                           [](const std::string& owned) { return owned == "1"; });
    case eACHIEVEMENTSTAG::Complete_All_Levels_With_3_Stars:
        return stars >= 3 * kCampaignLevels;
    case eACHIEVEMENTSTAG::Collect_50_Stars:
        return stars >= 50;
    case eACHIEVEMENTSTAG::Collect_100_Stars:
        return stars >= 100;
    }
    return false;
}
