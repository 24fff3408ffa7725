/*
 * Turns the race's JSON file into the RaceContent that the game shares. Get hands the rule table
 * to content::Load with the file name, then passes the resulting JSON to Read, which copies the
 * fields without bounds checks of its own. Prizes derives a plain list from the parsed races.
 */
#include "race/race_content.h"

#include <nlohmann/json.hpp>

#include "state/content.h"

namespace {
using content::Type;
const content::Rule kRaceRules[] = {
    {"/sections", Type::List, 1, 20},
    {"/sections/*", Type::Integer, 0, 100},
    {"/level", Type::Integer, 2, 10},
    {"/sectionSeconds", Type::Integer, 30, 3600},
    {"/laneGap", Type::Number, 8, 60},
    {"/playerStart", Type::Number, 30, 500},
    {"/finish", Type::Number, 100, 20000},
    {"/progressBarLength", Type::Number, 50, 1200},
    {"/signals", Type::List, 0, 20},
    {"/signals/*", Type::Record},
    {"/signals/*/at", Type::Number, 0, 20000},
    {"/signals/*/exitAfter", Type::Number, 20, 1000},
    {"/signals/*/redSeconds", Type::Number, 0.5, 120},
    {"/races", Type::List, 0, 10},
    {"/races/*", Type::Record},
    {"/races/*/fee", Type::Integer, 0, 1000000000},
    {"/races/*/prize", Type::Integer, 0, 1000000000},
};
} // namespace

std::span<const content::Rule> RaceContent::ContentRules() {
    return kRaceRules;
}

// Each scalar passes its member's current value as the fallback, so those defaults live in the
// header alone. A present field of the wrong type makes the JSON library throw, as does a document
// that is not an object.
RaceContent RaceContent::Read(const nlohmann::json& doc) {
    RaceContent race;
    for (const auto& s : doc.value("sections", nlohmann::json::array())) {
        race.sections.push_back(s.get<int>());
    }
    race.level = doc.value("level", race.level);
    race.sectionSeconds = doc.value("sectionSeconds", race.sectionSeconds);
    race.laneGap = doc.value("laneGap", race.laneGap);
    race.playerStart = doc.value("playerStart", race.playerStart);
    race.finish = doc.value("finish", race.finish);
    race.progressBarLength = doc.value("progressBarLength", race.progressBarLength);
    for (const auto& s : doc.value("signals", nlohmann::json::array())) {
        // An omitted exitAfter becomes 200 here, not the 0 a RaceSignalPlace starts with.
        race.signals.push_back(
            {s.value("at", 0.0), s.value("exitAfter", 200.0), s.value("redSeconds", 6.0f)});
    }
    for (const auto& r : doc.value("races", nlohmann::json::array())) {
        race.races.push_back({r.value("fee", 0), r.value("prize", 0)});
    }
    return race;
}

const RaceContent& RaceContent::Get() {
    static const RaceContent race = Read(content::Load("race.json", kRaceRules).json);
    return race;
}

// Races with a prize of 0 keep their place, so index i matches races[i].
std::vector<int> RaceContent::Prizes() const {
    std::vector<int> prizes;
    for (const RaceTerms& r : races) {
        prizes.push_back(r.prize);
    }
    return prizes;
}
