#include "frontend/levelselection_new.h"

#include <cmath>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "state/content.h"
#include "state/level_string.h"

levelselectionNew& levelselectionNew::mee() {
    static levelselectionNew page;
    page.LoadLevels();
    return page;
}

std::span<const content::Rule> levelselectionNew::ContentRules() {
    using content::Type;
    static const content::Rule kRules[] = {
        {"/levels", Type::List, 0, 1000},
        {"/levels/*", Type::Record},
        {"/levels/*/level_string", Type::Text, 1, 512},
        {"/levels/*/xp_target", Type::Integer, 0, 10000000},
        {"/levels/*/stops", Type::Integer, 0, static_cast<double>(content::kMaxLevelTokens)},
        {"/levels/*/time_seconds", Type::Integer, 1, 86400},
    };
    return kRules;
}

std::string levelselectionNew::CheckLevelStrings(const nlohmann::json& doc) {
    const auto levels = doc.find("levels");
    if (levels == doc.end()) {
        return {};
    }
    for (std::size_t i = 0; i < levels->size(); ++i) {
        const auto text = (*levels)[i].find("level_string");
        if (text == (*levels)[i].end()) {
            continue;
        }
        if (const auto parsed = content::ParseLevelString(text->get_ref<const std::string&>());
            !parsed.ok()) {
            return "/levels/" + std::to_string(i) + "/level_string " + parsed.error;
        }
    }
    return {};
}

std::vector<CampaignLevel> levelselectionNew::ReadLevels(const nlohmann::json& doc) {
    std::vector<CampaignLevel> out;
    for (const auto& l : doc.value("levels", nlohmann::json::array())) {
        CampaignLevel level;
        level.levelString = l.value("level_string", std::string("ts0"));
        level.xpTarget = l.value("xp_target", 500);
        level.stops = l.value("stops", 1);
        level.timeSeconds = l.value("time_seconds", 300);
        out.push_back(level);
    }
    if (out.empty()) {
        engine::Log("game")->warn("no campaign levels in content; using one built-in level");
        out.push_back({"ts0", 500, 1, 300});
    }
    return out;
}

void levelselectionNew::LoadLevels() {
    if (loaded_) {
        return;
    }
    loaded_ = true;
    levels = ReadLevels(content::Load("levels.json", ContentRules(), &CheckLevelStrings).json);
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
