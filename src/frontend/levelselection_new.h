#pragma once

#include <span>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "state/content.h"

/// One campaign level as the level page shows it.
struct CampaignLevel {
    std::string levelString; // the track sections in order, e.g. "0,1"
    int xpTarget = 0;        // experience target (Xpdata)
    int stops = 0;
    int timeSeconds = 0;
};

/// The level page's chosen level and its tables. It outlives the menu scene: the campaign run
/// reads the chosen level's star thresholds and time limit from it.
class levelselectionNew {
public:
    static levelselectionNew& mee();

    int OpenLevelNUm = 0; // 0-based index of the chosen level
    int mi_XP1 = 0, mi_XP2 = 0, mi_XP3 = 0;
    std::vector<int> Timeval;
    std::vector<CampaignLevel> levels;

    /// Chooses level `index` (0-based) and computes its thresholds: 50 %, 85 % and 100 % of the
    /// experience target, rounded up.
    void ChooseLevel(int index);
    int TimeFor(int index) const;
    const CampaignLevel* Chosen() const;
    /// Reads content/levels.json (once); falls back to built-in values with a log line.
    void LoadLevels();

    /// What content/levels.json may hold; its level strings are checked too.
    static std::span<const content::Rule> ContentRules();
    static std::string CheckLevelStrings(const nlohmann::json& doc);
    /// The levels of a document that passed the checks; empty gives one built-in level.
    static std::vector<CampaignLevel> ReadLevels(const nlohmann::json& doc);

private:
    bool loaded_ = false;
};
