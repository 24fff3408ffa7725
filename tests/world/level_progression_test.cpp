// The campaign's levels as content: each brings at most one new thing for the driver to learn.

#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "state/content.h"
#include "world/level_manager.h"
#include "world/track_builder.h"

namespace {

/// What a section asks of a driver besides starting and stopping.
std::set<std::string> Demands(const nlohmann::json& section) {
    // A set, so a section with three signals still asks for one thing.
    std::set<std::string> demands;
    // A section without a route or without features falls back to an empty array and simply adds
    // no demands.
    for (const auto& item : section.value("route", nlohmann::json::array())) {
        if (!item.contains("switch")) {
            continue;
        }
        const nlohmann::json& sw = item["switch"];
        if (sw.value("take", std::string()) == "through") {
            continue; // nothing to do: the line on is the one already set
        }
        // The presence of the "fake" key decides, whatever its value.
        demands.insert(sw.contains("fake") ? "a switch whose arrow lies" : "a switch to throw");
    }
    for (const auto& f : section.value("features", nlohmann::json::array())) {
        const std::string kind = f.value("kind", std::string());
        // Both kinds of crossing give the same demand, so meeting the second kind after the first
        // counts as nothing new.
        if (kind == "road_crossing" || kind == "pedestrian_crossing") {
            demands.insert("the horn");
        } else if (kind == "signal") {
            // A signal entry with an "aiSpeed" key stands for traffic and does not also count as a
            // signal.
            demands.insert(f.contains("aiSpeed") ? "computer-driven traffic" : "a signal");
        }
    }
    return demands;
}

// Walks the levels in order, gathers the demands of all the sections each one uses, and compares
// them with everything met in earlier levels.
TEST(LevelProgressionTest, EachLevelBringsAtMostOneNewDemandAndTheFirstNone) {
    const nlohmann::json levels = content::Load("levels.json")["levels"];
    const nlohmann::json& sections = TrackBuilder::Sections();
    // The checks at the end expect something new as late as level 6, so fewer levels could not
    // satisfy them.
    ASSERT_GE(levels.size(), 6u);
    std::set<std::string> known;
    std::map<std::string, size_t> introducedAt;
    for (size_t level = 0; level < levels.size(); ++level) {
        std::set<std::string> demands;
        for (const std::string& token :
             levelManager::Split(levels[level]["level_string"].get<std::string>())) {
            // The first two characters of a token are dropped and the rest is the section's index:
            // a token ending in 12 after its prefix picks sections[12]. The bound is checked
            // before the index is used.
            const int index = std::stoi(token.substr(2));
            ASSERT_LT(static_cast<size_t>(index), sections.size()) << token;
            for (const std::string& d : Demands(sections[static_cast<size_t>(index)])) {
                demands.insert(d);
            }
        }
        std::set<std::string> fresh;
        for (const std::string& d : demands) {
            // If level 2 taught the switch and level 3 has both a switch and a crossing, only the
            // horn is fresh at level 3, and it is recorded as level 2 + 1 = 3 because the loop
            // counts from zero.
            if (!known.count(d)) {
                fresh.insert(d);
                introducedAt[d] = level + 1;
            }
        }
        // The message is built only when the check fails, and then fresh holds at least one entry,
        // so reading its first is valid.
        EXPECT_LE(fresh.size(), level == 0 ? 0u : 1u)
            << "level " << level + 1 << " brings " << fresh.size() << " new things, e.g. " << *fresh.begin();
        // Merged after the comparison; done earlier, no demand would ever look new.
        known.insert(demands.begin(), demands.end());
    }
    // Everything the game has is taught somewhere, in this order.
    EXPECT_EQ(introducedAt["a switch to throw"], 2u);
    // Indexing the map with a demand no level brought gives 0, so a missing one fails here too.
    EXPECT_EQ(introducedAt["the horn"], 3u);
    EXPECT_EQ(introducedAt["a signal"], 4u);
    EXPECT_EQ(introducedAt["computer-driven traffic"], 5u);
    EXPECT_EQ(introducedAt["a switch whose arrow lies"], 6u);
}

// The stop count is stored beside the level string, so an edit to one must be matched in the
// other.
TEST(LevelProgressionTest, EveryLevelCountsItsStopsAsItsStationTokens) {
    const nlohmann::json levels = content::Load("levels.json")["levels"];
    for (const auto& level : levels) {
        const auto tokens = levelManager::Split(level["level_string"].get<std::string>());
        EXPECT_EQ(level["stops"].get<int>(), levelManager::CountStations(tokens)) << level.dump();
    }
}

} // namespace
