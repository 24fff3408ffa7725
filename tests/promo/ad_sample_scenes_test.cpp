// The ad framework's test pages: a walk through the miniature game, with its own coin count.

#include <algorithm>
#include <string>
#include <vector>

#include "ads/firebase_controller.h"
#include "engine/ads/simulated_ad_network.h"
#include "engine/ui/text.h"
#include "frontend/front_end_fixture.h"
#include "rewards/coins_added_pop_up.h"

namespace {

using testing_support::FrontEndFixture;

// Shared lookups for walking the sample pages: what a page displays, and what the ad hub and the
// analytics controller have recorded so far. The records are searched for an exact entry, so a
// match says that something happened, not when or how often.
class AdSampleScenesTest : public FrontEndFixture {
protected:
    std::string Status(const std::string& page) {
        engine::GameObject* o = eng().Find(page + "Status");
        return o ? o->GetComponent<engine::Text>()->text : "<none>";
    }
    bool Reported(const std::string& entry) {
        const auto& r = AdManager::Reports();
        return std::find(r.begin(), r.end(), entry) != r.end();
    }
    bool Sent(const std::string& name) {
        const auto& sent = FirebaseController::SentThisRun();
        return std::find(sent.begin(), sent.end(), name) != sent.end();
    }
    bool Toasted(const std::string& text) {
        const auto& toasts = AdManager::RecentToasts();
        return std::find(toasts.begin(), toasts.end(), text) != toasts.end();
    }
    // Takes a new snapshot of the game's state at each call, so it has to be called again after a
    // step to see the change.
    nlohmann::json Ads() { return game->StateJson()["ads"]; }
};

// Follows one route through the pages, where later expectations build on earlier taps: the coins
// added on the level page are still there on returning to the menu, and the level chosen there
// turns up in the later reports.
TEST_F(AdSampleScenesTest, TheMiniatureGameReportsEachPageAndKeepsItsOwnCoins) {
    Start("MenuSample");
    EXPECT_EQ(Status("MenuSample"), "Coins: 100");
    // Checked before time passes, so that the report seen after 1.1 seconds is known to come from
    // the delay.
    EXPECT_FALSE(Reported("Menu 1 0"));
    RunFor(1.1);
    EXPECT_TRUE(Reported("Menu 1 0")) << "after the menu delay";
    ASSERT_TRUE(Tap("PlayBtn"));
    ASSERT_TRUE(RunUntilScene("LevelSelectionSample"));
    EXPECT_TRUE(Reported("Menu_Play 1 0"));
    EXPECT_TRUE(Reported("LvlSelection 1 0"));
    ASSERT_TRUE(Tap("AddCoinsBtn"));
    EXPECT_EQ(Status("LevelSelectionSample"), "Coins: 200");
    // The sample pages keep their coins under a key of their own, so 100 + 100 lands in "MyCoins"
    // while "totalCoins" stays at 0.
    EXPECT_EQ(prefs::GetInt("MyCoins"), 200);
    EXPECT_EQ(prefs::GetInt("totalCoins"), 0) << "the game's own balance is not touched";

    ASSERT_TRUE(Tap("StoreBtn"));
    ASSERT_TRUE(RunUntilScene("StoreSample"));
    ASSERT_TRUE(Tap("Item2Btn"));
    EXPECT_TRUE(Toasted("Item 2: no store connected"));
    ASSERT_TRUE(Tap("CloseBtn"));
    ASSERT_TRUE(RunUntilScene("LevelSelectionSample")) << "the store returns where it was opened";

    // The level picked here is the number the following reports carry, as in "InGame 3 0" and
    // "Lvl_Win 3 1000".
    ASSERT_TRUE(Tap("Level3Btn"));
    ASSERT_TRUE(RunUntilScene("UpgradeSample"));
    EXPECT_TRUE(Reported("Upgrade 1 0"));
    ASSERT_TRUE(Tap("VehicleBtn"));
    ASSERT_TRUE(RunUntilScene("InGameSample"));
    EXPECT_EQ(Status("InGameSample"), "Level 3");
    EXPECT_TRUE(Reported("InGame 3 0"));
    // An early click that must have no effect. The 0.5 seconds after it and the 2.6 below add up
    // to 3.1, just past the three-second wait, and then the same button works.
    engine::ClickByName(eng(), "CompleteBtn");
    RunFor(0.5);
    EXPECT_EQ(scene(), "InGameSample") << "the result buttons wait three seconds";
    RunFor(2.6);
    ASSERT_TRUE(Tap("CompleteBtn"));
    ASSERT_TRUE(RunUntilScene("LevelCompleteSample"));
    EXPECT_TRUE(Reported("Lvl_Win 3 1000"));
    RunFor(0.5);
    EXPECT_TRUE(Reported("LCPage 3 1000"));
    EXPECT_EQ(Status("LevelCompleteSample"), "Reward: 1000");
    ASSERT_TRUE(Tap("NextBtn"));
    RunFor(0.5);
    EXPECT_TRUE(Reported("Lvl_Win 4 1000")) << "next plays the following level";
    ASSERT_TRUE(Tap("CloseBtn"));
    ASSERT_TRUE(RunUntilScene("MenuSample"));
    // The 1000 shown as the level's reward has not gone into the balance, which is still the 200
    // from the level page.
    EXPECT_EQ(Status("MenuSample"), "Coins: 200");
}

TEST_F(AdSampleScenesTest, TheCrashPageLeadsToTheFailPageOnlyThroughItsLateCloseButton) {
    Start("PreLFPage");
    EXPECT_EQ(Status("PreLFPage"), "You Crashed");
    // Gives the late close button time to appear before it is tapped.
    RunFor(1.2);
    ASSERT_TRUE(Tap("CloseBtn"));
    ASSERT_TRUE(RunUntilScene("LevelFailSample"));
    RunFor(0.5);
    EXPECT_TRUE(Reported("Lvl_Fail 1 0"));
    EXPECT_TRUE(Reported("LFPage 1 0"));
}

TEST_F(AdSampleScenesTest, TheMenuPagesAdButtonsRequestShowAndHideThroughTheHub) {
    // Has to be set before Start, so that the game comes up with these ad kinds.
    adjustOptions = [](app::Options& options) {
        options.adKinds = {"interstitial", "rewarded", "banner"};
    };
    Start("MenuSample");
    RunFor(1.1);
    engine::SimulatedAdNetwork* net = eng().GetModule<engine::SimulatedAdNetwork>();
    ASSERT_NE(net, nullptr);

    // Nothing was loaded yet, so the first show finds nothing; a request loads one to show.
    const int asked = net->requests(1, engine::AdKind::Interstitial);
    ASSERT_TRUE(Tap("RequestInterstitialBtn"));
    // Compared with the count taken just before the tap, so requests made during start-up do not
    // matter.
    EXPECT_EQ(net->requests(1, engine::AdKind::Interstitial), asked + 1);
    EXPECT_TRUE(Sent("Admob_INT_Request"));
    EXPECT_TRUE(Sent("Admob_INT_Loaded"));
    ASSERT_TRUE(Tap("ShowInterstitialBtn"));
    EXPECT_EQ(Ads()["interstitials_shown"], 1);
    EXPECT_TRUE(Sent("Admob_INT_ShowCall"));
    // The full-screen ad offers its close button late, so the test waits before tapping it.
    RunFor(5.5);
    ASSERT_TRUE(Tap("AdCloseBtn"));
    EXPECT_EQ(Ads()["showing"], nullptr);

    ASSERT_TRUE(Tap("ShowBannerBtn"));
    // The banner may take a while to load, hence the wait of up to three seconds instead of a
    // direct check.
    ASSERT_TRUE(RunUntil([&] { return !Ads()["banner"].is_null(); }, 3.0)) << "the banner never showed";
    EXPECT_TRUE(Sent("Admob_BAN_Show"));
    ASSERT_TRUE(Tap("HideBannerBtn"));
    EXPECT_EQ(Ads()["banner"], nullptr);
    RunFor(1.0);
    EXPECT_EQ(Ads()["banner"], nullptr) << "a hidden banner stays hidden";

    // Network 2 keeps a video loaded on its own; the check says what it holds.
    ASSERT_TRUE(Tap("IntegrationCheckBtn"));
    EXPECT_TRUE(Toasted("Network 2: interstitial none, video ready, banner none"));
    for (const char* button : {"LeaderboardsBtn", "AchievementsBtn", "SubmitScoreBtn"}) {
        ASSERT_TRUE(Tap(button)) << button;
    }
    EXPECT_TRUE(Toasted("Leaderboards: no service connected"));
    EXPECT_TRUE(Toasted("Achievements: no service connected"));
    EXPECT_TRUE(Toasted("Score 1000: no service connected"));
    // The balance is read last, after the interstitial, the banner and the service buttons, so it
    // covers them together.
    EXPECT_EQ(Status("MenuSample"), "Coins: 100") << "none of them pays";
}

// Runs the video checks once for each ending: the parameter says whether the simulated video
// counts as watched.
class SampleVideos : public AdSampleScenesTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        adjustOptions = [](app::Options& options) {
            options.adKinds = {"interstitial", "rewarded", "banner"};
            options.adVideoSeconds = 1.0;
            // GetParam is a static member of the parameter interface, so the lambda needs no
            // capture; it reads the value of the test that is running.
            options.adVideoWatched = GetParam();
        };
        AdSampleScenesTest::SetUp();
    }
    /// Presses `button`, lets the video play out and waits for the hub to take its result.
    void WatchVideo(const char* button) {
        // The counter runs on across videos, so a second call in the same test waits for one more
        // than it found here.
        const int before = Ads()["reward_videos_shown"].get<int>();
        ASSERT_TRUE(Tap(button)) << button;
        ASSERT_TRUE(RunUntil([&] { return Ads()["reward_videos_shown"].get<int>() == before + 1; }, 3.0));
        ASSERT_TRUE(RunUntil([&] { return Ads()["showing"].is_null(); }, 3.0)) << "the video never closed";
        // The ad closing and its reward arriving are separate steps; these frames let the result
        // reach the page before the caller checks it.
        RunFor(0.2);
    }
};

TEST_P(SampleVideos, TheMenuVideoPaysOnlyWhenWatchedAndTheDoubleRewardDoublesEitherWay) {
    const bool watched = GetParam();
    Start("MenuSample");
    RunFor(1.1);
    WatchVideo("RewardVideo1Btn");
    EXPECT_EQ(Toasted(" Rewarded "), watched);
    WatchVideo("WatchVideoBtn");
    // 100 coins to begin with and 1000 gained make 1100 when watched; a video broken off leaves
    // the 100 as they were.
    EXPECT_EQ(Status("MenuSample"), watched ? "Coins: 1100" : "Coins: 100");
    // The instance may be null when no pop-up exists, and the check then gives false, which is
    // what an unwatched video expects.
    EXPECT_EQ(CoinsAddedPopUp::instance && CoinsAddedPopUp::instance->IsShown(), watched);
    if (watched) {
        EXPECT_EQ(CoinsAddedPopUp::instance->RewardDesc->text, "1000");
        EXPECT_EQ(CoinsAddedPopUp::instance->Desc->text, "Thank you for Watching!");
    }

    eng().LoadScene("LevelCompleteSample");
    ASSERT_TRUE(RunUntilScene("LevelCompleteSample"));
    RunFor(0.5);
    WatchVideo("DoubleRewardBtn");
    // The reward goes from 1000 to 2000 for both parameter values: unlike the coins above, the
    // doubling does not depend on the ending.
    EXPECT_EQ(Status("LevelCompleteSample"), "Reward: 2000");
}

INSTANTIATE_TEST_SUITE_P(Endings, SampleVideos, ::testing::Values(true, false));

TEST_F(AdSampleScenesTest, TheCheckPageLoadsAndShowsEachNetworkOnItsOwn) {
    adjustOptions = [](app::Options& options) {
        options.adKinds = {"interstitial", "rewarded", "banner"};
        options.adVideoSeconds = 1.0;
    };
    Start("MenuSample");
    ASSERT_TRUE(Tap("AdsCheckBtn"));
    ASSERT_TRUE(RunUntilScene("AdsCheckPage"));
    EXPECT_EQ(Status("AdsCheckPage"), "Coins: 100");
    // Reads the text afresh at each call, because the page rewrites it as ads load.
    const auto networks = [&] {
        return eng().Find("AdsCheckNetworks")->GetComponent<engine::Text>()->text;
    };
    engine::SimulatedAdNetwork* net = eng().GetModule<engine::SimulatedAdNetwork>();
    ASSERT_NE(net, nullptr);
    EXPECT_NE(networks().find("Network 1: interstitial none"), std::string::npos) << networks();

    const int asked = net->requests(1, engine::AdKind::Interstitial);
    ASSERT_TRUE(Tap("Net1RequestInterstitialBtn"));
    EXPECT_EQ(net->requests(1, engine::AdKind::Interstitial), asked + 1);
    // A few frames for the page to show the new state of network 1.
    RunFor(0.1);
    EXPECT_NE(networks().find("Network 1: interstitial ready"), std::string::npos) << networks();
    ASSERT_TRUE(Tap("Net1ShowInterstitialBtn"));
    EXPECT_EQ(Ads()["interstitials_shown"], 1);
    RunFor(5.5);
    ASSERT_TRUE(Tap("AdCloseBtn"));
    ASSERT_TRUE(RunUntil([&] { return Ads()["showing"].is_null(); }, 2.0));

    // Network 2 keeps a video of its own; watched to the end it pays the page's coins.
    ASSERT_TRUE(Tap("Net2ShowVideoBtn"));
    // The video lasts one second here, so four leave room for the ad to finish and pay.
    ASSERT_TRUE(RunUntil([&] { return Toasted(" Rewarded "); }, 4.0)) << "the video never paid";
    EXPECT_EQ(Status("AdsCheckPage"), "Coins: 200");
    EXPECT_TRUE(Sent("Ironsource_RWD_Show"));

    ASSERT_TRUE(Tap("Net2RequestBannerBtn"));
    ASSERT_TRUE(RunUntil([&] { return networks().find("banner ready") != std::string::npos; }, 3.0))
        << networks();
    ASSERT_TRUE(Tap("Net2ShowBannerBtn"));
    // The value is the number of the network whose banner is on screen.
    EXPECT_EQ(Ads()["banner"], 2);
    EXPECT_TRUE(Sent("Ironsource_BAN_Show"));
    ASSERT_TRUE(Tap("HideBannersBtn"));
    EXPECT_EQ(Ads()["banner"], nullptr);
    ASSERT_TRUE(Tap("BackBtn"));
    ASSERT_TRUE(RunUntilScene("MenuSample"));
}

} // namespace
