// The ad framework's test pages: a walk through the miniature game, with its own coin count.

#include <algorithm>
#include <string>
#include <vector>

#include "ads/firebase_controller.h"
#include "engine/ads/simulated_ad_network.h"
#include "engine/ui/text.h"
#include "frontend/front_end_fixture.h"

namespace {

using testing_support::FrontEndFixture;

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
    nlohmann::json Ads() { return game->StateJson()["ads"]; }
};

TEST_F(AdSampleScenesTest, TheMiniatureGameReportsEachPageAndKeepsItsOwnCoins) {
    Start("MenuSample");
    EXPECT_EQ(Status("MenuSample"), "Coins: 100");
    EXPECT_FALSE(Reported("Menu 1 0"));
    RunFor(1.1);
    EXPECT_TRUE(Reported("Menu 1 0")) << "after the menu delay";
    ASSERT_TRUE(Tap("PlayBtn"));
    ASSERT_TRUE(RunUntilScene("LevelSelectionSample"));
    EXPECT_TRUE(Reported("Menu_Play 1 0"));
    EXPECT_TRUE(Reported("LvlSelection 1 0"));
    ASSERT_TRUE(Tap("AddCoinsBtn"));
    EXPECT_EQ(Status("LevelSelectionSample"), "Coins: 200");
    EXPECT_EQ(prefs::GetInt("MyCoins"), 200);
    EXPECT_EQ(prefs::GetInt("totalCoins"), 0) << "the game's own balance is not touched";

    ASSERT_TRUE(Tap("StoreBtn"));
    ASSERT_TRUE(RunUntilScene("StoreSample"));
    ASSERT_TRUE(Tap("CloseBtn"));
    ASSERT_TRUE(RunUntilScene("LevelSelectionSample")) << "the store returns where it was opened";

    ASSERT_TRUE(Tap("Level3Btn"));
    ASSERT_TRUE(RunUntilScene("UpgradeSample"));
    EXPECT_TRUE(Reported("Upgrade 1 0"));
    ASSERT_TRUE(Tap("VehicleBtn"));
    ASSERT_TRUE(RunUntilScene("InGameSample"));
    EXPECT_EQ(Status("InGameSample"), "Level3");
    EXPECT_TRUE(Reported("InGame 3 0"));
    engine::ClickByName(eng(), "CompleteBtn");
    RunFor(0.5);
    EXPECT_EQ(scene(), "InGameSample") << "the result buttons wait three seconds";
    RunFor(2.6);
    ASSERT_TRUE(Tap("CompleteBtn"));
    ASSERT_TRUE(RunUntilScene("LevelCompleteSample"));
    EXPECT_TRUE(Reported("Lvl_Win 3 1000"));
    RunFor(0.5);
    EXPECT_TRUE(Reported("LCPage 3 1000"));
    EXPECT_EQ(Status("LevelCompleteSample"), "Reward:1000");
    ASSERT_TRUE(Tap("NextBtn"));
    RunFor(0.5);
    EXPECT_TRUE(Reported("Lvl_Win 4 1000")) << "next plays the following level";
    ASSERT_TRUE(Tap("CloseBtn"));
    ASSERT_TRUE(RunUntilScene("MenuSample"));
    EXPECT_EQ(Status("MenuSample"), "Coins: 200");
}

TEST_F(AdSampleScenesTest, TheCrashPageLeadsToTheFailPageOnlyThroughItsLateCloseButton) {
    Start("PreLFPage");
    EXPECT_EQ(Status("PreLFPage"), "You Crashed");
    RunFor(1.2);
    ASSERT_TRUE(Tap("CloseBtn"));
    ASSERT_TRUE(RunUntilScene("LevelFailSample"));
    RunFor(0.5);
    EXPECT_TRUE(Reported("Lvl_Fail 1 0"));
    EXPECT_TRUE(Reported("LFPage 1 0"));
}

TEST_F(AdSampleScenesTest, TheMenuPagesAdButtonsRequestShowAndHideThroughTheHub) {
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
    EXPECT_EQ(net->requests(1, engine::AdKind::Interstitial), asked + 1);
    EXPECT_TRUE(Sent("Admob_INT_Request"));
    EXPECT_TRUE(Sent("Admob_INT_Loaded"));
    ASSERT_TRUE(Tap("ShowInterstitialBtn"));
    EXPECT_EQ(Ads()["interstitials_shown"], 1);
    EXPECT_TRUE(Sent("Admob_INT_ShowCall"));
    RunFor(5.5);
    ASSERT_TRUE(Tap("AdCloseBtn"));
    EXPECT_EQ(Ads()["showing"], nullptr);

    ASSERT_TRUE(Tap("ShowBannerBtn"));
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
    EXPECT_EQ(Status("MenuSample"), "Coins: 100") << "none of them pays";
}

} // namespace
