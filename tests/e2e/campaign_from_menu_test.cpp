// A player's way through the menu into a campaign level and back, with the autopilot at the
// controls in the level: the level page then offers the next level and shows the stars won.

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/settings/settings_store.h"
#include "state/prefs.h"
#include "support/fixture.h"

namespace {

using nlohmann::json;

TEST(CampaignFromMenuTest, MenuToLevelOneWinHomeAndTheLevelPageOffersLevelTwoWithLevelOnesStars) {
    testing_support::TempDir dir;
    app::Options options = testing_support::PlainGameOptions();
    options.autopilot = true;
    options.dataDir = dir.path().string();
    options.seconds = 900;
    // A returning player: the tutorial is behind them, so play opens the mode page.
    const std::vector<json> states =
        testing_support::PlayScript(options, std::string(testing_support::kMenuToLevelOne) + R"(
1 state
1.5 click BTN_PLAY
0 await Home 400
1 state
2 click Home
0 await BTN_PLAY 60
0.5 click BTN_PLAY
0 await BTN_Levels 10
0.5 click BTN_Levels
0 await Level2 10
1 click Level2
2 state
3 quit
)",
                                    [] { prefs::SetInt("TutorialComplete", 1); });
    ASSERT_EQ(states.size(), 3u);
    EXPECT_EQ(states[0]["scene"], "TrainSelectionPage");
    EXPECT_EQ(states[0]["trains_owned"], json::array({0})) << "the train page was left without buying";
    EXPECT_EQ(states[1]["result"], "LevelComplete");
    EXPECT_EQ(states[1]["level"], 1);
    EXPECT_EQ(states[2]["scene"], "GameUI");
    EXPECT_EQ(states[2]["page"], 5);
    EXPECT_EQ(states[2]["level_selected"], 2) << "level 2 is unlocked: a tap on it chooses it";

    auto store = engine::SettingsStore::Open(dir.path());
    EXPECT_EQ(store->GetInt(keys::TotalLevelsToUnlock), 2);
    EXPECT_EQ(store->GetInt(keys::StarsGainedInEachLevel(1)), states[1]["stars"].get<int>());
    EXPECT_GE(store->GetInt(keys::StarsGainedInEachLevel(1)), 1);
}

/// Next after a win opens the level page on the level it unlocked, its details shown, so one
/// press of play goes on.
TEST(CampaignFromMenuTest, NextAfterAWinOpensTheLevelPageOnTheNextLevelReadyToPlay) {
    testing_support::TempDir dir;
    app::Options options = testing_support::PlainGameOptions();
    options.autopilot = true;
    options.dataDir = dir.path().string();
    options.scene = "Game_levels";
    options.level = 1;
    options.seconds = 600;
    const std::vector<json> states = testing_support::PlayScript(options, R"(
0 await LC_Next 400
1 click LC_Next
0 await play 30
1 state
1 click play
0 await BTN_PLAY 20
1 state
1 quit
)");
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0]["scene"], "GameUI");
    EXPECT_EQ(states[0]["page"], 5);
    EXPECT_EQ(states[0]["level_selected"], 2);
    EXPECT_EQ(states[1]["scene"], "TrainSelectionPage") << "play went on with level 2";
}

} // namespace
