/*
 * Lays a level's track one section at a time from a comma-separated text. Start picks the text by
 * level number, splits it, counts its stations and lays the first section; each further call to
 * NextTrackCreate takes the next token, places its section after the previous one and switches it
 * on. tracknum and previousPatternId carry the progress between calls. Sections are existing
 * objects that get moved and reset, so one can appear in a level more than once.
 */
#include "world/level_manager.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "frontend/levelselection_new.h"
#include "run/level_data.h"
#include "state/level_string.h"
#include "state/process_state.h"
#include "world/pattern_manager.h"
#include "world/track_builder.h"

bool levelManager::LevelMode = true;
int levelManager::stationsreached = 0;
int levelManager::NumofStations = 0;
int levelManager::preId = 0;
engine::Ref<levelManager> levelManager::_mee;

namespace {
const ProcessState::Group kLevelManagerState{
    "levelManager", ProcessState::StartValues(levelManager::LevelMode, levelManager::stationsreached,
                                              levelManager::NumofStations, levelManager::preId)};
} // namespace

// Empty tokens are kept, so the result has at least one entry: "ts0,,ts1" gives three tokens, and
// an empty text gives one empty token.
std::vector<std::string> levelManager::Split(const std::string& text) {
    std::vector<std::string> tokens;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        tokens.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
    return tokens;
}

int levelManager::CountStations(const std::vector<std::string>& tokens) {
    int n = 0;
    for (const auto& t : tokens) {
        // A token adds at most one, wherever "ts" stands in it.
        n += t.find("ts") != std::string::npos ? 1 : 0;
    }
    return n;
}

void levelManager::Awake() {
    _mee = this;
}

void levelManager::Start() {
    _mee = this;
    LevelMode = true;
    previousPatternId = 0;
    preId = 0;
    // All sections are switched off first, because NextTrackCreate takes an active section for one
    // already laid.
    for (auto& section : LevelsData) {
        if (section) {
            section->gameObject().SetActive(false);
        }
    }
    const int level = levelselectionNew::mee().OpenLevelNUm;
    // A level number outside the list falls back to a level of one token.
    const std::string text = level >= 0 && level < static_cast<int>(levelString.size())
                                 ? levelString[static_cast<size_t>(level)]
                                 : "ts0";
    stationsreached = 0;
    textSplit = Split(text);
    NumofStations = CountStations(textSplit);
    totaltracks = static_cast<int>(textSplit.size());
    if (LevelData* data = LevelData::Instance()) {
        data->mi_NoOfStops = NumofStations;
    }
    tracknum = 0;
    NextTrackCreate();
}

void levelManager::NextTrackCreate() {
    if (tracknum >= totaltracks) {
        return; // the level has no further track: the train runs to the end of the last section
    }
    preId = previousPatternId;
    const std::string& token = textSplit[static_cast<size_t>(tracknum)];
    const auto parsed = content::ParseLevelToken(token);
    const int number = parsed ? parsed->section : -1;
    if (number < 0 || number >= static_cast<int>(LevelsData.size()) ||
        !LevelsData[static_cast<size_t>(number)]) {
        // A bad token is used up without laying anything: the next call goes on with the following
        // token, and previousPatternId is left unchanged.
        engine::Log("game")->error("level token '{}' names no section", token);
        ++tracknum;
        return;
    }
    PatternScript& section = *LevelsData[static_cast<size_t>(number)];
    // Must be read before SetActive(true) below, which would make every section look reused.
    const bool reused = section.gameObject().activeSelf();
    if (tracknum > 0) {
        if (PatternScript* previous = LevelsData[static_cast<size_t>(previousPatternId)].get()) {
            section.LayAfter(*previous);
        }
    } else {
        section.routeStart = 0.0;
    }
    section.gameObject().SetActive(true);
    // The line ends at a buffer stop the driver can see: on the level's last section only.
    for (auto& laid : LevelsData) {
        if (laid) {
            // tracknum counts from 0 and has not been advanced yet: with three tokens the stop
            // appears at tracknum 2, as 2 + 1 >= 3. The other sections have theirs hidden.
            ShowEndOfLine(*laid, laid.get() == &section && tracknum + 1 >= totaltracks);
        }
    }
    // A section laid a second time comes back as new: its switches, station and passengers reset.
    if (reused) {
        section.ResetForReuse();
    }
    mydataNum = number;
    if (isFirstTime) {
        isFirstTime = false;
        ChangeSkyboxAndFog();
        PatternManager::currentPatternId = number;
    } else {
        PatternManager::currentPatternId = previousPatternId; // the section the train is on
    }
    section.ShowStation(parsed->station);
    if (section.nextPatternGenerate) {
        section.EnableGenerator(true);
    }
    ++tracknum;
    // Updated last, because preId, LayAfter and currentPatternId above need the old value. When
    // section 4 is laid after section 2, they use 2, and the next call sees 4.
    previousPatternId = number;
}

void levelManager::ShowEndOfLine(PatternScript& section, bool show) {
    if (engine::Transform* stop = section.transform().Find(TrackBuilder::kEndOfLine)) {
        stop->gameObject().SetActive(show);
    }
}

void levelManager::ChangeSkyboxAndFog() {
    if (auto* patterns = PatternManager::Instance()) {
        // Each list has its own bounds check, so a section beyond the end of one leaves that sky
        // or fog as it was.
        if (mydataNum >= 0 && mydataNum < static_cast<int>(skyboxes.size())) {
            patterns->currentSky = skyboxes[static_cast<size_t>(mydataNum)];
        }
        if (mydataNum >= 0 && mydataNum < static_cast<int>(FogColors.size())) {
            patterns->fogColor = FogColors[static_cast<size_t>(mydataNum)];
        }
    }
}
