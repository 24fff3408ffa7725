/*
 * Builds each track section at the origin under one Track object and hands the results to the
 * run's managers. Sections without a root are skipped, and the pattern, skybox and section lists
 * grow together so that one index fits all three. A campaign copies them to a level manager, while
 * other runs get section times written into the level data.
 */
#include "scenes/track_setup.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "frontend/levelselection_new.h"
#include "run/level_data.h"
#include "world/level_manager.h"
#include "world/pattern_manager.h"
#include "world/weather_effect.h"

TrackBuilder::BuiltSection LayTrack(engine::Engine& e, RunKind run, LevelData& data,
                                    const levelselectionNew& page) {
    const bool campaign = run == RunKind::Campaign;
    engine::GameObject* track = e.CreateObject("Track");
    auto* patterns = track->AddComponent<PatternManager>();
    patterns->isEndlessScene = !campaign;
    patterns->PatternsGeneration = ePATTERN_GENERATION::Random;
    PatternManager::ResetStatics();
    TrackBuilder builder(e);
    std::vector<TrackBuilder::BuiltSection> sections;
    for (int i = 0; i < TrackBuilder::SectionCount(); ++i) {
        TrackBuilder::BuiltSection section = builder.Build(i, engine::TrackPose{}, &track->transform());
        if (!section.root) {
            continue;
        }
        patterns->Patterns.emplace_back(section.pattern);
        // Looked up by i, the place in the full section list, so the sky still belongs to its
        // section after an earlier one was skipped.
        patterns->skyboxes.push_back(
            TrackBuilder::Sections()[static_cast<size_t>(i)].value("sky", std::string("day")));
        sections.push_back(section);
    }
    for (int i = 0; i < 2; ++i) {
        engine::GameObject* weather = e.CreateObject(i == 0 ? "Snow" : "Rain", &track->transform());
        WeatherEffect::Build(*weather, i == 0);
        weather->SetActive(false);
        patterns->particles.emplace_back(weather);
    }
    if (campaign) {
        auto* levels = track->AddComponent<levelManager>();
        for (const auto& section : sections) {
            levels->LevelsData.emplace_back(section.pattern);
            // The list's size before the push is the index of the section being added.
            levels->skyboxes.push_back(patterns->skyboxes[levels->skyboxes.size()]);
            levels->FogColors.push_back(glm::vec3(0.75f, 0.82f, 0.9f));
        }
        for (const auto& level : page.levels) {
            levels->levelString.push_back(level.levelString);
        }
    } else {
        // Stops at the shorter of the two lists; times beyond the last built section keep their
        // values.
        for (size_t i = 0; i < sections.size() && i < data.mf_TimeInSec.size(); ++i) {
            // Time for a section: its length at a brisk pace, plus a stop.
            data.mf_TimeInSec[i] = static_cast<int>(sections[i].length / 12.0) + 40;
        }
    }
    return sections.empty() ? TrackBuilder::BuiltSection{} : sections.front();
}
