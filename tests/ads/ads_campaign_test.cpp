// A player's way through the menu into campaign level 1 and home again, with the ad networks
// serving and the common document on a loopback server switching interstitials on for the menu's
// play, a won and a failed level: the won level brings an interstitial, which the player closes
// with its button, and the level-complete popup's double-coins video pays only when it was
// watched to the end.

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine_support/loopback_servers.h"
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

/// The launch ad, when there is one, is closed first.
const char* kCloseLaunchAd = R"(
0 await AdCloseBtn 20
0.5 click AdCloseBtn
)";

const std::string kToTheWin = std::string(testing_support::kMenuToLevelOne) + R"(
1.5 click BTN_PLAY
0 await AdCloseBtn 400
0.5 state
0.5 click AdCloseBtn
0 await Home 30
1 state
)";

/// A complete common document whose AdIn switches interstitials on for Menu_Play, Lvl_Win and
/// Lvl_Fail.
const char* kCommonDocument =
    R"(<GameData><Addelay Addelay="20"/><Version Version="-1"/><PopUpLvls RateInLvls="2_5" ShareInLvls="500"/>)"
    R"(<AdType RotationType="1_2" RotationRewardType="1_2" RotationBannerType="1_2" AdPriority="1_1_1"/>)"
    R"(<AdIn pages="0_1_0_0_1_1" BannerAdPages="0_0_0_0_0_0_1_0_0_0" RwdAdBreak="0" AdsOn="1" MenuAdOn="1"/>)"
    R"(<Debug IsOn="0"/></GameData>)";

class AdsServed : public ::testing::Test {
protected:
    AdsServed() {
        server.Serve("/allcomman.xml", kCommonDocument, "text/xml");
        server.Start();
        options.dataDir = dir.path().string();
        options.adsServer = server.Url("");
        options.online = true;
        options.autopilot = true;
        options.seconds = 900;
    }
    std::vector<json> Play(const std::string& script) {
        return testing_support::PlayScript(options, script, [] { prefs::SetInt("TutorialComplete", 1); });
    }
    testing_support::HttpServer server;
    testing_support::TempDir dir;
    app::Options options;
};

struct NetworkCase {
    double fill1;
    int showing;
    std::vector<std::string> events;
};

class AdsCampaignTest : public AdsServed, public ::testing::WithParamInterface<NetworkCase> {};

TEST_P(AdsCampaignTest, AWonLevelShowsAnInterstitialThePlayerClosesBeforeGoingHome) {
    options.adFill[0] = GetParam().fill1;
    // Network 1 serves the launch ad too: with it filling, the walk starts by closing it.
    const std::string launch = GetParam().fill1 > 0.0 ? kCloseLaunchAd : "";
    const std::vector<json> states = Play(launch + kToTheWin + R"(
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
    ::testing::Values(
        NetworkCase{1.0, 1, {"Admob_INT_Request", "Admob_INT_Loaded", "Admob_INT_ShowCall"}},
        NetworkCase{0.0, 2, {"Admob_INT_Failed", "Ironsource_INT_Request", "Ironsource_INT_ShowPossible"}}));

class DoubleCoinsVideo : public AdsServed, public ::testing::WithParamInterface<bool> {};

TEST_P(DoubleCoinsVideo, TheDoubleIsPaidOnlyForAVideoWatchedToTheEnd) {
    options.adVideoWatched = GetParam();
    options.adVideoSeconds = 3.0;
    options.adKinds = {"interstitial", "rewarded", "banner"}; // no launch ad to close first
    const std::vector<json> states = Play(kToTheWin + R"(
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
    EXPECT_TRUE(
        InOrder(states[2]["analytics"], {GetParam() ? "Admob_RWD_Rewarded" : "Admob_RWD_NotRewarded"}));
}

INSTANTIATE_TEST_SUITE_P(Endings, DoubleCoinsVideo, ::testing::Values(true, false),
                         [](const auto& run) { return run.param ? "Watched" : "Closed"; });

} // namespace

namespace {

/// Only a start through the start-up scene is a launch: a run that starts in a level (the demo's
/// way) never meets the launch ad.
TEST(LaunchAdTest, ShowsWhenTheGameStartsThroughTheStartUpSceneOnly) {
    for (const char* scene : {"Startup", "Game_levels"}) {
        SCOPED_TRACE(scene);
        testing_support::TempDir dir;
        app::Options options;
        options.dataDir = dir.path().string();
        options.scene = scene;
        options.seconds = 5;
        const std::vector<json> states = testing_support::PlayScript(options, "2.5 state\n");
        ASSERT_EQ(states.size(), 1u);
        EXPECT_EQ(states[0]["ads"]["app_open_shown"], std::string(scene) == "Startup" ? 1 : 0);
    }
}

TEST(EventsFlagTest, PrintsTheKeptEventsOneALineWithNameParameterAndTime) {
    testing_support::TempDir dir;
    app::Options options;
    options.dataDir = dir.path().string();
    options.scene = "Game_levels"; // the level asks for an interstitial, which loads within a second
    options.seconds = 3;
    testing_support::PlayScript(options, "");
    const std::string command = std::string(STEELRAIL_BINARY) + " --events --data-dir " + dir.path().string();
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    ASSERT_TRUE(pipe);
    std::string out;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe.get())) {
        out += buffer;
    }
    EXPECT_NE(out.find("Admob_INT_Loaded\t\t"), std::string::npos) << out;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        const auto tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos) << line;
        EXPECT_EQ(line.substr(tab, 2), "\t\t") << "the one parameter is empty: " << line;
        EXPECT_GT(std::stod(line.substr(tab + 2)), 1.6e9) << "a wall-clock time: " << line;
    }
}

} // namespace
