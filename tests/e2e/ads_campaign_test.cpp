// A player's way through the menu into campaign level 1 and home again, with the ad networks
// serving: the won level brings an interstitial, which the player closes with its button, and
// the level-complete popup's double-coins video pays only when it was watched to the end.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ads/ad_manager.h"
#include "state/prefs.h"
#include "support/fixture.h"

namespace {

using nlohmann::json;

/// Whether `names` appear in `events` in this order (others may come between).
bool InOrder(const json& events, const std::vector<std::string>& names) {
    size_t at = 0;
    for (const std::string& name : names) {
        while (at < events.size() && events[at] != name) {
            ++at;
        }
        if (at == events.size()) {
            return false;
        }
        ++at;
    }
    return true;
}

const char* kToTheWin = R"(
0 await BTN_PLAY 60
0.5 click BTN_PLAY
0 await BTN_Levels 10
0.5 click BTN_Levels
0 await Level1 10
0.5 click Level1
0 await play 10
0.5 click play
0 await BTN_PLAY 20
1.5 click BTN_PLAY
0 await AdCloseBtn 400
0.5 state
0.5 click AdCloseBtn
0 await Home 30
1 state
)";

std::vector<json> Play(app::Options options, const std::string& script) {
    options.autopilot = true;
    options.seconds = 900;
    // No launch ad: this walk is about the won level's ads.
    options.adKinds = {"interstitial", "rewarded", "banner"};
    return testing_support::PlayScript(options, script, [] {
        prefs::SetInt("TutorialComplete", 1);
        // The switches the game ships with: an interstitial after a won or a failed level.
        auto& actions = AdManager::M_Ad_Configs.M_Ad_ButtonAction;
        actions[static_cast<size_t>(Actiontype::Lvl_Win)].IsActive = true;
        actions[static_cast<size_t>(Actiontype::Lvl_Fail)].IsActive = true;
    });
}

struct NetworkCase {
    double fill1;
    int showing;
    std::vector<std::string> events;
};

class AdsCampaignTest : public ::testing::TestWithParam<NetworkCase> {};

TEST_P(AdsCampaignTest, AWonLevelShowsAnInterstitialThePlayerClosesBeforeGoingHome) {
    testing_support::TempDir dir;
    app::Options options;
    options.dataDir = dir.path().string();
    options.adFill[0] = GetParam().fill1;
    const std::vector<json> states = Play(options, std::string(kToTheWin) + R"(
2 click Home
0 await BTN_PLAY 60
1 state
2 quit
)");
    ASSERT_EQ(states.size(), 3u);
    const json& card = states[0];
    EXPECT_EQ(card["result"], "LevelComplete");
    EXPECT_EQ(card["ads"]["showing"], GetParam().showing);
    EXPECT_NE(std::find(card["popups"].begin(), card["popups"].end(), "AdCard"), card["popups"].end());
    EXPECT_EQ(card["time_scale"], 0.0) << "the game's clock stops under the ad";
    const json& home = states[2];
    EXPECT_EQ(home["scene"], "GameUI");
    EXPECT_EQ(home["ads"]["interstitials_shown"], 1);
    EXPECT_TRUE(InOrder(home["analytics"], GetParam().events)) << home["analytics"].dump();
}

INSTANTIATE_TEST_SUITE_P(
    Fills, AdsCampaignTest,
    ::testing::Values(NetworkCase{1.0, 1, {"Admob_INT_Request", "Admob_INT_Loaded", "Admob_INT_ShowCall"}},
                      NetworkCase{0.0, 2, {"Admob_INT_Failed", "Ironsource_INT_Request", "Ironsource_INT_ShowPossible"}}));

class DoubleCoinsVideo : public ::testing::TestWithParam<bool> {};

TEST_P(DoubleCoinsVideo, TheDoubleIsPaidOnlyForAVideoWatchedToTheEnd) {
    testing_support::TempDir dir;
    app::Options options;
    options.dataDir = dir.path().string();
    options.adVideoWatched = GetParam();
    options.adVideoSeconds = 3.0;
    const std::vector<json> states = Play(options, std::string(kToTheWin) + R"(
0.5 click LC_DoubleReward
6 state
7 quit
)");
    ASSERT_EQ(states.size(), 3u);
    const int before = states[1]["total_coins"].get<int>();
    const int reward = states[1]["coins_awarded"].get<int>();
    ASSERT_GT(reward, 0);
    EXPECT_EQ(states[2]["ads"]["reward_videos_shown"], 1);
    EXPECT_EQ(states[2]["total_coins"].get<int>(), GetParam() ? before + reward : before);
    EXPECT_TRUE(InOrder(states[2]["analytics"], {GetParam() ? "Admob_RWD_Rewarded" : "Admob_RWD_NotRewarded"}));
}

INSTANTIATE_TEST_SUITE_P(Endings, DoubleCoinsVideo, ::testing::Values(true, false),
                         [](const auto& run) { return run.param ? "Watched" : "Closed"; });

} // namespace
