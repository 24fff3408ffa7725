// App-open ads: the launch ad, the return to the foreground, the four-hour expiry, and the menu's
// full-screen picture that a launch ad stands in for.
#include <gtest/gtest.h>

#include "ads/ad_hub_fixture.h"
#include "ads/app_open_ad_manager.h"
#include "ads/reward_popups.h"
#include "engine/web/web_client.h"

namespace {

using engine::AdKind;

class AppOpenTest : public AdHubFixture {
protected:
    AppOpenAdManager& appOpen() { return AppOpenAdManager::Instance(); }
    int Shown() const { return net->shown(AdKind::AppOpen); }
};

TEST_F(AppOpenTest, TheLaunchAdShowsOnceLoadedAndTheNextMenuVisitSkipsTheMenuPictureOnce) {
    AdManager::MenuAdTexture = std::make_shared<engine::WebImage>(engine::WebImage{1, 1, {0, 0, 0, 255}});
    appOpen().LoadAd();
    RunFor(1.1);
    EXPECT_EQ(Shown(), 1);
    EXPECT_FALSE(AdManager::IsShowLaunchAppOpenAdFirstTime);
    net->CloseShowing();
    Run(2);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);

    // The first menu visit after it shows neither the menu picture nor the daily gift.
    AdManager::RunActions(PageType::Menu, 1, 0);
    EXPECT_TRUE(reward_popups::Calls().empty());
    AdManager::RunActions(PageType::Menu, 1, 0);
    EXPECT_EQ(reward_popups::Calls(), std::vector<std::string>{"MenuAdPage"});
    AdManager::RunActions(PageType::Menu, 1, 0);
    EXPECT_EQ(reward_popups::Calls(), (std::vector<std::string>{"MenuAdPage", "ReopenPopups"}))
        << "the picture shows once a run";
    AdManager::MenuAdTexture.reset();
}

TEST_F(AppOpenTest, AReturnToTheForegroundShowsAnAdUnderFourHoursOldAndNoneOlder) {
    AdManager::IsShowLaunchAppOpenAdFirstTime = false;
    appOpen().LoadAd();
    RunFor(1.1);
    ASSERT_TRUE(appOpen().IsAdAvailable());
    EXPECT_EQ(Shown(), 0) << "no launch ad is wanted any more";

    appOpen()._expireTime = net->now() - 5.0 * 3600.0; // loaded five hours ago
    appOpen().OnApplicationForeground();
    Run(1);
    EXPECT_EQ(Shown(), 0);

    appOpen()._expireTime = net->now() - 3.9 * 3600.0;
    appOpen().OnApplicationForeground();
    Run(1);
    EXPECT_EQ(Shown(), 1);
    net->CloseShowing();
    RunFor(1.2);
    EXPECT_TRUE(appOpen().IsAdAvailable()) << "a closed ad is replaced by a fresh load";
    EXPECT_EQ(net->requests(1, AdKind::AppOpen), 2);
}

} // namespace
