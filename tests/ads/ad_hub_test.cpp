// The ad hub: when interstitials are asked for and shown, how the rotation positions move, reward
// videos and their one pending callback, coins and social pages.
#include <algorithm>

#include <gtest/gtest.h>

#include "ads/ad_hub_fixture.h"
#include "ads/ad_keys.h"
#include "ads/callbacks_controller.h"
#include "ads/reward_popups.h"
#include "engine/ui/rect_transform.h"
#include "scenes/ad_cards.h"
#include "state/progress.h"
#include "ui_kit/ui_builder.h"

namespace {

using engine::AdKind;

// Gives the plain cases a suite name of their own. The parameterised suites below derive from the
// same fixture, and googletest wants a single fixture class behind each suite name.
class AdHubTest : public AdHubFixture {};

TEST_F(AdHubTest, WithTheShippedSwitchesOnlyAWinOrAFailShowsAnInterstitialAndTheFirstIsNotHeldBack) {
    UseShippedSwitches();
    record().AdDelay = 20;
    AdManager::SetInitialAdIndex();
    // Entering a level is what asks for the interstitial. The 1.1 s that follow outlast the
    // fixture's load latency of 1 s, so an ad is ready before the switches are tried and a missing
    // ad cannot explain the zero count below.
    AdManager::RunActions(PageType::InGame, 1, 0);
    RunFor(1.1);
    ASSERT_TRUE(ads().IsAdmoInterstitalAvailable());
    for (Actiontype other :
         {Actiontype::Launch_Ad, Actiontype::Menu_Play, Actiontype::LvlSelection_Play,
          Actiontype::Upgrade_Play, Actiontype::Pause_Home, Actiontype::Pause_Click, Actiontype::LC_Next}) {
        AdManager::RunActions(other, 1, 0);
    }
    EXPECT_EQ(AdManager::InterstitialsShown(), 0) << "no switch but those of a win and a fail is on";
    // Barely a second into the run: the delay starts spent, so the first one shows at once.
    AdManager::RunActions(PageType::LCPage, 1, 0);
    AdManager::RunActions(Actiontype::Lvl_Win, 1, 0);
    EXPECT_EQ(AdManager::InterstitialsShown(), 1);
    EXPECT_TRUE(SentInOrder({"Admob_INT_Request", "Admob_INT_Loaded", "Admob_INT_ShowCall"}));
    Run(1);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f) << "the game's clock stops under the ad";
    net->CloseShowing();
    Run(2);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);

    // The next ones wait out the delay of 20 s of game time since the last.
    AdManager::RunActions(PageType::InGame, 1, 0);
    // Long enough for another load, so the refusal after 10 s comes from the delay of 20 s and not
    // from an empty slot. The further 11 s make 21 s, just past it.
    RunFor(10.0);
    AdManager::RunActions(Actiontype::Lvl_Fail, 1, 0);
    EXPECT_EQ(AdManager::InterstitialsShown(), 1) << "10 s after the last";
    RunFor(11.0);
    AdManager::RunActions(Actiontype::Lvl_Fail, 1, 0);
    EXPECT_EQ(AdManager::InterstitialsShown(), 2) << "21 s after the last";
}

// Asking starts one level before showing, so that an ad can be ready in time. With a start level
// of 3 the first request comes at 3 - 1 = 2: level 1 asks for nothing, level 2 asks but shows
// nothing, and level 3 shows.
TEST_F(AdHubTest, FromStartLevelThreeInterstitialsAreAskedForFromLevelTwoButShownFromLevelThree) {
    UseShippedSwitches();
    record().AdStartFromlvl = 3;
    AdManager::SetInitialAdIndex();
    AdManager::RunActions(PageType::InGame, 1, 0);
    RunFor(1.1);
    EXPECT_EQ(Requests(1, AdKind::Interstitial), 0) << "level 1 is below the start level less one";
    AdManager::RunActions(PageType::InGame, 2, 0);
    RunFor(1.1);
    EXPECT_EQ(Requests(1, AdKind::Interstitial), 1);
    AdManager::RunActions(Actiontype::Lvl_Win, 2, 0);
    EXPECT_EQ(AdManager::InterstitialsShown(), 0) << "level 2 is below the start level";
    RunFor(25.0);
    AdManager::RunActions(Actiontype::Lvl_Win, 3, 0);
    EXPECT_EQ(AdManager::InterstitialsShown(), 1);
}

// One row of the rotation test: the priority that decides what a show does to the rotation
// position, and the networks that must be asked as a result.
struct RotationCase {
    int priority;              // AdPriorityList[1], the interstitials' entry
    std::vector<int> networks; // the network asked in each of three cycles
};

class InterstitialRotation : public AdHubFixture, public ::testing::WithParamInterface<RotationCase> {};

TEST_P(InterstitialRotation, EachShowMovesThePositionOrRestartsIt) {
    UseShippedSwitches();
    // Without a delay the three shows can follow each other about a second apart. With one, the
    // later cycles would be refused and the position would not move.
    record().AdDelay = 0;
    record().AdPriorityList = {1, GetParam().priority, 1};
    AdManager::SetInitialAdIndex();
    std::vector<int> asked;
    // Each cycle is a whole round of ask, load, show and close. The position moves on a show, not
    // on a request, so a cycle that skipped the show would ask the same network again.
    for (int cycle = 0; cycle < 3; ++cycle) {
        const int before1 = Requests(1, AdKind::Interstitial);
        const int before2 = Requests(2, AdKind::Interstitial);
        AdManager::RunActions(PageType::InGame, 1, 0);
        // The counts are compared before any time runs, so this sees the network asked first by
        // the call itself and not one tried later after a failed load. A 0 means that neither was
        // asked and fails the comparison below.
        asked.push_back(Requests(1, AdKind::Interstitial) > before1
                            ? 1
                            : (Requests(2, AdKind::Interstitial) > before2 ? 2 : 0));
        RunFor(1.1);
        AdManager::RunActions(Actiontype::Lvl_Win, 1, 0);
        // The ad has to be closed before the next cycle, since the game's clock stands still
        // beneath it.
        net->CloseShowing();
        Run(2);
    }
    EXPECT_EQ(asked, GetParam().networks);
    EXPECT_EQ(AdManager::InterstitialsShown(), 3);
}

// Priority 0 moves on after each show and wraps round: network 1, then 2, then 1 again. Priority 1
// goes back to the start after each show, so network 1 is asked all three times.
INSTANTIATE_TEST_SUITE_P(Priorities, InterstitialRotation,
                         ::testing::Values(RotationCase{0, {1, 2, 1}}, RotationCase{1, {1, 1, 1}}));

// One row of the fall-through test: the order of the networks, how readily each fills (0.0 for no
// ad, 1.0 for an ad), the requests each must receive, and events that must appear in this order,
// with others allowed between them.
struct FallThroughCase {
    std::vector<int> rotation;
    double fill1, fill2;
    int attempts1, attempts2;
    std::vector<std::string> events;
};

class InterstitialFallThrough : public AdHubFixture, public ::testing::WithParamInterface<FallThroughCase> {};

// A single request starts the cycle and failed loads carry it on. Two attempts take about 2 s at 1
// s each, so the 5 s leave room for a wrong third attempt to show up in the counts.
TEST_P(InterstitialFallThrough, AFailedLoadAsksTheNextNetworkOncePerCycle) {
    const FallThroughCase& c = GetParam();
    record().RotationAdsList = c.rotation;
    AdManager::SetInitialAdIndex();
    net->fill = {c.fill1, c.fill2};
    AdManager::RequestAd();
    RunFor(5.0);
    EXPECT_EQ(Requests(1, AdKind::Interstitial), c.attempts1);
    EXPECT_EQ(Requests(2, AdKind::Interstitial), c.attempts2);
    // The hub's own counter covers the attempts on both networks: 1 + 1 = 2 when the second is
    // asked as well, 1 + 0 = 1 when the order holds only network 1.
    EXPECT_EQ(ads().RequestInterstitialLoopCheckCount, c.attempts1 + c.attempts2);
    EXPECT_TRUE(SentInOrder(c.events));
}

// In the last row network 2 would fill if asked. Its zero attempts therefore show that a network
// left out of the order is not used as a fallback.
INSTANTIATE_TEST_SUITE_P(
    Orders, InterstitialFallThrough,
    ::testing::Values(
        // Network 1 fails, network 2 fills.
        FallThroughCase{
            {1, 2}, 0.0, 1.0, 1, 1, {"Admob_INT_Request", "Admob_INT_Failed", "Ironsource_INT_Request"}},
        // Both fail: the cycle ends after two attempts.
        FallThroughCase{
            {1, 2},
            0.0,
            0.0,
            1,
            1,
            {"Admob_INT_Request", "Admob_INT_Failed", "Ironsource_INT_Request", "Ironsource_INT_Failed"}},
        // Only network 1 in the order: one attempt.
        FallThroughCase{{1}, 0.0, 1.0, 1, 0, {"Admob_INT_Request", "Admob_INT_Failed"}}));

TEST_F(AdHubTest, AnInterstitialFromTheSecondNetworkShowsWhenTheFirstHasNone) {
    UseShippedSwitches();
    AdManager::SetInitialAdIndex();
    net->fill = {0.0, 1.0};
    AdManager::RunActions(PageType::InGame, 1, 0);
    // Covers two loads in a row: network 1 fails after about 1 s, and network 2, asked only then,
    // answers about 1 s later.
    RunFor(3.0);
    AdManager::RunActions(Actiontype::Lvl_Win, 1, 0);
    EXPECT_EQ(net->showingNetwork(), 2);
    EXPECT_TRUE(SentInOrder({"Admob_INT_Failed", "Ironsource_INT_Request", "Ironsource_INT_ShowPossible"}));
}

TEST_F(AdHubTest, AVideoClosedEarlyGivesFalseAndTheNextRequestReplacesAPendingCallback) {
    net->rewardOutcome = engine::SimulatedAdNetwork::Outcome::Closed;
    net->videoSeconds = 2.0;
    RunFor(1.1); // network 2 has loaded its video on its own
    int firstCalls = 0;
    std::vector<bool> second;
    AdManager::ShowRewardVideoWithCallback([&](bool) { ++firstCalls; });
    AdManager::ShowRewardVideoWithCallback([&](bool rewarded) { second.push_back(rewarded); });
    Run(1);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f) << "the video's opened notice stops the clock";
    // The video of 2 s runs to its end although the game's clock is stopped, so its length is not
    // measured in game time.
    RunFor(3.0);
    EXPECT_EQ(firstCalls, 0) << "replaced before its video closed";
    // The surviving callback must run exactly once, with false. An early close is still an answer,
    // unlike a video that could not be found, which leaves the callback uncalled.
    EXPECT_EQ(second, std::vector<bool>{false});
    EXPECT_TRUE(Sent("Admob_RWD_NotRewarded"));
    EXPECT_FALSE(Sent("Admob_RWD_Rewarded"));
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(AdHubTest, NetworkTwosRewardNoticeAfterItsClosedNoticeStillCounts) {
    net->videoSeconds = 1.0;
    RunFor(1.1);
    ASSERT_TRUE(ads().IsIronSourceRewardedVideoAvailable());
    std::vector<bool> results;
    AdManager::ShowRewardVideoWithCallback([&](bool rewarded) { results.push_back(rewarded); });
    EXPECT_TRUE(Sent("Ironsource_RWD_Show"));
    RunFor(1.5);
    // Comparing the whole list also catches a hub that answers at the closed notice: that would
    // put a false in the list before or instead of the true.
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_TRUE(Sent("Admob_RWD_Rewarded")) << "the event's name does not depend on the network";
}

TEST_F(AdHubTest, InAdBreakModeWithNoVideoAnywhereTheOverlayClosesAndTheToastSaysSo) {
    record().IsRwdAdBreakEnabled = 1;
    // Both networks are emptied before any time runs, so network 2's own first load fails too and
    // no video is waiting when the player asks.
    net->fill = {0.0, 0.0};
    RunFor(1.1);
    bool called = false;
    AdManager::ClearToasts();
    AdManager::ShowRewardVideoWithCallback([&](bool) { called = true; });
    EXPECT_TRUE(reward_popups::IsAdBreakOpen()) << "the overlay shows while the video is fetched";
    RunFor(2.0);
    EXPECT_FALSE(reward_popups::IsAdBreakOpen());
    ASSERT_FALSE(AdManager::RecentToasts().empty());
    EXPECT_EQ(AdManager::RecentToasts().back(), "Reward Ad not available at this time");
    // With no video to play the callback is not called at all, not even with false. Callers cannot
    // count on an answer to each request.
    EXPECT_FALSE(called);
}

TEST_F(AdHubTest, InAdBreakModeAVideoPlaysAsSoonAsItHasLoaded) {
    record().IsRwdAdBreakEnabled = 1;
    // Only network 1 can serve, and no time has run, so nothing is loaded at the call. The load
    // takes 1 s, which is why the video is already showing after 1.1 s.
    net->fill = {1.0, 0.0};
    net->videoSeconds = 1.0;
    std::vector<bool> results;
    AdManager::ShowRewardVideoWithCallback([&](bool rewarded) { results.push_back(rewarded); });
    RunFor(1.1);
    EXPECT_EQ(net->showingNetwork(), 1);
    RunFor(1.5);
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_FALSE(reward_popups::IsAdBreakOpen());
}

// A follow with a reward of 0 still stores its key but leaves the balance alone. The 300 coins are
// unpaid at 1.9 s and paid by 2.1 s; Instagram's 50 then bring the total gain to 350.
TEST_F(AdHubTest, SocialPagesAreRememberedAndPayTwoSecondsLaterOnlyWhenTheyPay) {
    const int start = progress::Balance();
    AdManager::TwitterFollow(0);
    EXPECT_EQ(prefs::Get(ad_keys::TwitterUsed), "true");
    RunFor(3.0);
    EXPECT_EQ(progress::Balance(), start);
    AdManager::AddCoinsWithDelay(2.0f, 300, RewardDescType::Sharing);
    RunFor(1.9);
    EXPECT_EQ(progress::Balance(), start);
    RunFor(0.2);
    EXPECT_EQ(progress::Balance(), start + 300);
    AdManager::InstagramFollow(50);
    RunFor(2.1);
    EXPECT_EQ(progress::Balance(), start + 350);
    EXPECT_EQ(prefs::Get(ad_keys::InstagramUsed), "true");
}

// One row of the level-complete test. The text in `what` becomes the test's name, `rated` is the
// stored string and not a bool, and `opened` lists the popups in the order they are opened.
struct LevelPopupCase {
    const char* what;
    int level;
    const char* rated;
    std::vector<int> giftLevels;
    std::vector<std::string> opened;
};

class LevelCompletePopups : public AdHubFixture, public ::testing::WithParamInterface<LevelPopupCase> {};

TEST_P(LevelCompletePopups, TheListsAndTheRatedKeyChooseWhatOpens) {
    const LevelPopupCase& c = GetParam();
    record().GiftBoxPopDesign = 1.0f;
    record().GiftPopInLevels = c.giftLevels;
    prefs::Set(ad_keys::IsRated, c.rated);
    // The list of calls is compared whole below, so nothing from before this visit may be left in
    // it.
    reward_popups::ResetStatics();
    AdManager::RunActions(PageType::LCPage, c.level, 0);
    EXPECT_EQ(reward_popups::Calls(), c.opened);
}

// The rating and share lists are those the record starts with: levels 2 and 5 ask for a rating,
// 500 for a share and 3 for neither. Only the gift list comes from the row, and at level 5 the
// rating page opens before the gift.
INSTANTIATE_TEST_SUITE_P(
    Levels, LevelCompletePopups,
    ::testing::Values(LevelPopupCase{"rating list at start", 2, "false", {}, {"RatePage"}},
                      LevelPopupCase{"already rated", 2, "true", {}, {}},
                      LevelPopupCase{"share list at start", 500, "true", {}, {"SharePage"}},
                      LevelPopupCase{
                          "rating and gift together", 5, "false", {5}, {"RatePage", "GiftBoxPopUp"}},
                      LevelPopupCase{"in no list", 3, "false", {}, {}}),
    [](const auto& run) {
        // googletest accepts only letters, digits and underscores in the names of parameterised
        // tests, so "already rated" becomes "already_rated".
        std::string name = run.param.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

// The counters start at 1, so one visit gives 2 and a second gives 3. The upgrade page keeps its
// own count: its first visit gives 2, not 4.
TEST_F(AdHubTest, PageCountersCountVisitsFromOne) {
    AdManager::RunActions(PageType::LvlSelection, 1, 0);
    EXPECT_EQ(AdManager::PageNavigateCount, 2);
    AdManager::RunActions(PageType::LvlSelection, 1, 0);
    EXPECT_EQ(prefs::Get(ad_keys::LevelsPageNavigationCount), 3);
    AdManager::RunActions(PageType::Upgrade, 1, 0);
    EXPECT_EQ(prefs::Get(ad_keys::UpgradePageNavigationCount), 2);
}

TEST_F(AdHubTest, BannersShowOnlyOnPagesWhoseSwitchIsOn) {
    record().M_Ad_BannerAtPage[static_cast<size_t>(PageType::Pause)].IsActive = true;
    AdManager::RunActions(PageType::Pause, 1, 0);
    RunFor(1.1);
    EXPECT_EQ(Requests(1, AdKind::Banner), 0) << "banners stay hidden until a page lifts the start-up's hold";
    // This page's own banner switch is off, yet the visit ends the hold. That is why the same
    // pause page gets its banner the second time.
    AdManager::RunActions(PageType::InGame, 1, 0);
    AdManager::RunActions(PageType::Pause, 1, 0);
    RunFor(1.1);
    EXPECT_EQ(ads().BannerShown(), 1) << "the load's answer shows it";
    EXPECT_TRUE(SentInOrder({"Admob_BAN_Request", "Admob_BAN_Loaded", "Admob_BAN_Show"}));
    AdManager::RunActions(PageType::InGame, 1, 0);
    // Here 0 stands for no banner and 1 or 2 for the network serving it. The hub and the network
    // are both asked, so a banner hidden in only one of them is caught.
    EXPECT_EQ(ads().BannerShown(), 0);
    EXPECT_EQ(net->bannerNetwork(), 0);
}

TEST_F(AdHubTest, EventsBeforeTheServiceHasStartedAreDroppedAndCoinsGoToTheBalance) {
    FirebaseController::Instance->IsFirebaseInitialized = false;
    FirebaseController::Send("Admob_INT_Request");
    EXPECT_TRUE(Events().empty());
    EXPECT_TRUE(store->Events().All().empty());
    FirebaseController::Instance->IsFirebaseInitialized = true;
    // The store must hold exactly this one event. The earlier one was dropped for good and not
    // queued until the service came up.
    FirebaseController::Send("MenuAd_Open");
    ASSERT_EQ(store->Events().All().size(), 1u);
    EXPECT_EQ(store->Events().All()[0].name, "MenuAd_Open");
    EXPECT_EQ(store->Events().All()[0].param, "");

    const int start = progress::Balance();
    // Paid within the call: the balance is read with no time run, unlike the delayed payment of
    // the social pages.
    CallbacksController::AddCoins(120, RewardDescType::Gift, RewardType::Gift);
    EXPECT_EQ(progress::Balance(), start + 120);
}

} // namespace

namespace {

TEST_F(AdHubTest, ABannerStandsAtTheBottomEdgeAndTheDrivingControlsMoveUpOverIt) {
    record().M_Ad_BannerAtPage[static_cast<size_t>(PageType::InGame)].IsActive = true;
    net->served[static_cast<size_t>(AdKind::AppOpen)] = false; // no launch ad over it all
    AddAdFramework(*engine, true, /*drawn=*/false, "");
    UiBuilder ui(*engine);
    engine::GameObject* hud = ui.Canvas("GamePlayUICanvas", 0);
    // The two buttons differ in their anchors: the brake hangs from the bottom edge and the camera
    // from the top. Only the first is in the banner's way, so only its height may change.
    engine::GameObject* brake =
        ui.Panel(hud, "BrakeButton", {{0.0f, 0.0f}, {20.0f, 20.0f}, {170.0f, 170.0f}}, {});
    engine::GameObject* camera =
        ui.Panel(hud, "CameraButton", {{1.0f, 1.0f}, {-20.0f, -20.0f}, {90.0f, 90.0f}}, {});
    const auto y = [](engine::GameObject* o) {
        return o->GetComponent<engine::RectTransform>()->anchoredPosition.y;
    };

    // A single visit is enough here, because entering the level both lifts the start-up's hold and
    // has its own banner switch on.
    AdManager::RunActions(PageType::InGame, 1, 0);
    RunFor(1.2);
    ASSERT_EQ(ads().BannerShown(), 1);
    ASSERT_TRUE(AdCard::Instance->BannerShown());
    // The height is read from the strip as laid out, so the expected position follows the banner's
    // size: a strip 50 high would put the brake at 20 + 50 = 70.
    const float banner = engine::UiRectOf(*engine->Find("AdBannerStrip")).height;
    EXPECT_EQ(y(brake), 20.0f + banner) << "the bottom row stands on the banner";
    EXPECT_EQ(y(camera), -20.0f) << "the top row stays";

    AdManager::RunActions(PageType::Pause, 1, 0); // no banner on this page
    Run(2);
    EXPECT_FALSE(AdCard::Instance->BannerShown());
    // Back at exactly 20: the shift is undone in full, so repeated banners cannot push the
    // controls further and further up.
    EXPECT_EQ(y(brake), 20.0f);
}

} // namespace
