#include "frontend/levelselection_new.h"

#include <cmath>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "state/content.h"

levelselectionNew& levelselectionNew::mee() {
    static levelselectionNew page;
    page.LoadLevels();
    return page;
}

void levelselectionNew::LoadLevels() {
    if (loaded_) {
        return;
    }
    loaded_ = true;
    const nlohmann::json doc = content::Load("levels.json");
    if (doc.contains("levels") && doc["levels"].is_array()) {
        for (const auto& l : doc["levels"]) {
            CampaignLevel level;
            level.levelString = l.value("level_string", std::string("0"));
            level.xpTarget = l.value("xp_target", 500);
            level.stops = l.value("stops", 1);
            level.timeSeconds = l.value("time_seconds", 300);
            levels.push_back(level);
        }
    }
    if (levels.empty()) {
        engine::Log("game")->warn("no campaign levels in content; using one built-in level");
        levels.push_back({"0", 500, 1, 300});
    }
    Timeval.clear();
    for (const auto& l : levels) {
        Timeval.push_back(l.timeSeconds);
    }
    ChooseLevel(OpenLevelNUm);
}

void levelselectionNew::ChooseLevel(int index) {
    if (index < 0 || index >= static_cast<int>(levels.size())) {
        engine::Log("game")->warn("level {} does not exist; choosing level 1", index + 1);
        index = 0;
    }
    OpenLevelNUm = index;
    const float target = static_cast<float>(levels[static_cast<size_t>(index)].xpTarget);
    mi_XP1 = static_cast<int>(std::ceil(target * 0.5f));
    mi_XP2 = static_cast<int>(std::ceil(target * 0.85f));
    mi_XP3 = static_cast<int>(target);
}

int levelselectionNew::TimeFor(int index) const {
    return index >= 0 && index < static_cast<int>(Timeval.size()) ? Timeval[static_cast<size_t>(index)] : 0;
}

const CampaignLevel* levelselectionNew::Chosen() const {
    return OpenLevelNUm >= 0 && OpenLevelNUm < static_cast<int>(levels.size())
               ? &levels[static_cast<size_t>(OpenLevelNUm)]
               : nullptr;
}
