// A player's way through the menu into a race: the entry fee is paid on the race page, the
// autopilot races and wins, and the saved balance holds the fee taken and the prize paid.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ads/ad_manager.h"
#include "engine/settings/settings_store.h"
#include "race/race_content.h"
#include "run/points_lost.h"
#include "state/prefs.h"
#include "support/fixture.h"

namespace {

using nlohmann::json;

/// Menu, mode page, race page: the first race's button is pressed with `coins` saved.
const char* const kToTheFirstRace = R"(
0 await BTN_PLAY 60
0.5 click BTN_PLAY
0 await BTN_MULTIPLAYER 10
0.5 click BTN_MULTIPLAYER
0 await BTN_500 10
0.5 click BTN_500
)";

app::Options RaceOptions(const testing_support::TempDir& dir, double seconds) {
    app::Options options;
    options.autopilot = true;
    options.dataDir = dir.path().string();
    options.seconds = seconds;
    return options;
}

TEST(RaceFromMenuTest, TheFeeIsPaidOnTheRacePageAndAWinPaysThatRacesPrize) {
    const RaceTerms& first = RaceContent::Get().races.at(0);
    const int start = first.fee + 700; // room for a penalty or two after the fee
    testing_support::TempDir dir;
    const std::vector<json> states =
        testing_support::PlayScript(RaceOptions(dir, 600), std::string(kToTheFirstRace) + R"(
0 await BTN_PLAY 20
1 state
1 click BTN_PLAY
0 await Home 400
1 state
2 quit
)",
                                    [start] {
                                        prefs::SetInt("TutorialComplete", 1);
                                        prefs::SetInt(keys::totalCoins, start);
                                    });
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0]["scene"], "TrainSelectionPage");
    EXPECT_EQ(states[0]["total_coins"], start - first.fee) << "the fee is taken on the race page";

    const json& end = states[1];
    EXPECT_EQ(end["scene"], "MultiPlayerMode");
    EXPECT_EQ(end["result"], "LevelComplete");
    EXPECT_EQ(end["winner"], "player");
    // Outside the campaign a missed horn and a signal run cost coins, in a race too.
    const int penalty = end["horns_missed"].get<int>() * rule_costs::kHornCoins +
                        end["signals_run"].get<int>() * rule_costs::kSignalCoins;
    const int expected = start - first.fee + first.prize - penalty;
    EXPECT_EQ(end["total_coins"], expected);
    auto store = engine::SettingsStore::Open(dir.path());
    EXPECT_EQ(store->GetInt(keys::totalCoins), expected);
}

TEST(RaceFromMenuTest, WithoutEnoughCoinsTheRacePageSaysSoAndTakesNothing) {
    const int start = RaceContent::Get().races.at(0).fee - 1;
    testing_support::TempDir dir;
    const std::vector<json> states =
        testing_support::PlayScript(RaceOptions(dir, 60), std::string(kToTheFirstRace) + R"(
1.5 state
2 quit
)",
                                    [start] {
                                        AdManager::ClearToasts();
                                        prefs::SetInt("TutorialComplete", 1);
                                        prefs::SetInt(keys::totalCoins, start);
                                    });
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0]["scene"], "GameUI");
    EXPECT_EQ(states[0]["page"], 4) << "the player stays on the race page";
    EXPECT_EQ(states[0]["total_coins"], start);
    const std::vector<std::string>& toasts = AdManager::RecentToasts();
    EXPECT_NE(std::find(toasts.begin(), toasts.end(), "Not Enough Coins...Play Career Mode"), toasts.end());
    auto store = engine::SettingsStore::Open(dir.path());
    EXPECT_EQ(store->GetInt(keys::totalCoins), start);
}

} // namespace
