// The popups a level's result may bring: the gift box, the coins-added claim, the livery offer
// and the ad-break overlay, with reward videos that are watched or closed early.

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "rewards/coins_added_pop_up.h"
#include "rewards/gift_box_pop_up.h"
#include "rewards/livery_content.h"
#include "rewards/reward_popups.h"
#include "rewards/rewards_fixture.h"
#include "rewards/watch_to_unlock_pop_up.h"
#include "ui_kit/ui_builder.h"

namespace {

using Outcome = engine::SimulatedAdNetwork::Outcome;

// The popups are reached through their static instances, which are there once the constructor has
// built them and run a frame.
class LevelPopupsTest : public RewardsFixture {
protected:
    LevelPopupsTest() {
        UiBuilder ui(*engine);
        RewardPopups::BuildLevelRewardPopups(ui);
        Run(1);
    }
    GiftBoxPopUp& box() { return *GiftBoxPopUp::instance; }
    CoinsAddedPopUp& coins() { return *CoinsAddedPopUp::instance; }
    WatchToUnlockPopUp& unlock() { return *WatchToUnlockPopUp::instance; }
};

TEST_F(LevelPopupsTest, TheGiftPaysOneOfTheListedAmounts) {
    AdManager::M_Ad_Configs.GiftBoxCoinsList = {600, 700, 800, 900, 1000, 1100, 1200, 1300, 1400};
    std::set<int> paid;
    // The same popup is opened thirty times, so each watched video must close it and leave it
    // ready to open again.
    for (int i = 0; i < 30; ++i) {
        const int before = progress::Balance();
        RewardPopups::OpenGiftBox();
        WatchVideo(Outcome::Watched, [this] { box().ContinueBtnClick(); });
        EXPECT_FALSE(box().IsShown());
        const int gift = progress::Balance() - before;
        EXPECT_TRUE(gift >= 600 && gift <= 1400 && gift % 100 == 0) << gift;
        paid.insert(gift);
    }
    // With nine amounts drawn evenly, thirty gifts of three kinds or fewer are practically
    // impossible, so chance does not upset this check.
    EXPECT_GT(paid.size(), 3u) << "the amount is chosen at random";
    EXPECT_TRUE(AdManager::RecentToasts().empty()) << "without the coins-added popup nothing is toasted";
}

TEST_F(LevelPopupsTest, AGiftThroughTheCoinsAddedPopupIsClaimedTwiceAfterAVideo) {
    // A list of one amount makes the random choice certain, so the sums below can be exact.
    AdManager::M_Ad_Configs.GiftBoxCoinsList = {800};
    AdManager::M_Ad_Configs.CoinsAddedPopDesign = 1.0f;
    RewardPopups::OpenGiftBox();
    WatchVideo(Outcome::Watched, [this] { box().ContinueBtnClick(); });
    ASSERT_TRUE(coins().IsShown());
    // The gift box only hands the amount on. Nothing is paid until the player claims it in the
    // second popup, so the gift cannot be counted twice.
    EXPECT_EQ(progress::Balance(), 0);
    EXPECT_EQ(TextOf("Desc"), "Claim your gift.");
    EXPECT_EQ(TextOf("RewardDesc"), "800");
    WatchVideo(Outcome::Watched, [this] { coins().Claim2XBtnClick(); });
    // The doubled claim pays 2 * 800 in one go, with a single toast for the full sum.
    EXPECT_EQ(progress::Balance(), 1600);
    EXPECT_EQ(AdManager::RecentToasts(), std::vector<std::string>{"1600 coins added successfully"});
    // The popup gets 0.6 s to close after the doubled claim; the plain claim in the next test is
    // checked with no time passing.
    RunFor(0.6);
    EXPECT_FALSE(coins().IsShown());
}

TEST_F(LevelPopupsTest, TheDoubleClaimIsOfferedBeforeThePlainOne) {
    RewardPopups::OpenCoinsAdded(300, RewardDescType::Sharing);
    EXPECT_EQ(TextOf("Desc"), "Thank you for Sharing!");
    // After 1.2 s only the double claim has grown in. The plain one is still at scale 0 and gets
    // two more seconds before it is pressed.
    RunFor(1.2);
    EXPECT_GT(engine->Find("Claim2XBtn")->transform().localScale.x, 0.5f);
    EXPECT_EQ(engine->Find("ClaimBtn")->transform().localScale.x, 0.0f);
    RunFor(2.0);
    coins().ClaimBtnClick();
    // The second press must add nothing: the balance stays at 300, not 600.
    coins().ClaimBtnClick();
    EXPECT_EQ(progress::Balance(), 300);
    EXPECT_FALSE(coins().IsShown());
}

// Takes the three video buttons in turn. A video closed early must leave the popup open so that
// the player can try again or decline, and the balance is checked once at the end for all three.
TEST_F(LevelPopupsTest, AnUnfinishedVideoChangesNothingInAnyPopup) {
    AdManager::M_Ad_Configs.GiftBoxCoinsList = {800};
    RewardPopups::OpenGiftBox();
    WatchVideo(Outcome::Closed, [this] { box().ContinueBtnClick(); });
    EXPECT_TRUE(box().IsShown());
    box().NoThanksBtnClick();

    RewardPopups::OpenCoinsAdded(500, RewardDescType::WatchVideo);
    WatchVideo(Outcome::Closed, [this] { coins().Claim2XBtnClick(); });
    EXPECT_TRUE(coins().IsShown());
    coins().Close();

    unlock().UnlockUpgradeIndexs = {3, 5, 7};
    RewardPopups::OpenWatchToUnlock();
    WatchVideo(Outcome::Closed, [this] { unlock().WatchToUnlockBtnClick(); });
    EXPECT_TRUE(unlock().IsShown());
    // The offer itself must still be showing, not the congratulations that follow a finished
    // video.
    EXPECT_TRUE(unlock().WatchTounlockPop->activeSelf());
    EXPECT_EQ(prefs::GetInt("Sportbike_3"), 0);
    EXPECT_EQ(progress::Balance(), 0);
}

// The saved position is an index into the list, not an item number, and the search starts just
// after it. From 0 it passes index 1, as item 5 is unlocked, and stops at index 2, item 7.
TEST_F(LevelPopupsTest, TheOfferSkipsUnlockedItemsAndRemembersWhereItWas) {
    unlock().UnlockUpgradeIndexs = {3, 5, 7};
    prefs::SetInt("Sportbike_5", 1);
    prefs::Set(WatchToUnlockPopUp::CurrentUpgradeIndex, 0);
    EXPECT_EQ(unlock().GetLockedUpgradeIndex(), 2);
    EXPECT_EQ(prefs::Get(WatchToUnlockPopUp::CurrentUpgradeIndex), 2);
    // From index 2 the search wraps round to index 0, where item 3 is still locked.
    EXPECT_EQ(unlock().GetLockedUpgradeIndex(), 0) << "past the end it starts again";
}

TEST_F(LevelPopupsTest, AWatchedVideoUnlocksTheItemOnOfferAndConfirmsIt) {
    unlock().UnlockUpgradeIndexs = {3, 5, 7};
    RewardPopups::OpenWatchToUnlock();
    // Index 0 is item 3 in this list, which is why the unlock is looked up under that number.
    EXPECT_EQ(unlock().SelectedUpgradeIndex, 0);
    WatchVideo(Outcome::Watched, [this] { unlock().WatchToUnlockBtnClick(); });
    // The key is written out instead of being taken from UnlockedKey, so a change in its spelling,
    // which would lose players' unlocks, fails here.
    EXPECT_EQ(prefs::GetInt("Sportbike_3"), 1);
    EXPECT_TRUE(unlock().CongratulationsPop->activeSelf());
    EXPECT_FALSE(unlock().WatchTounlockPop->activeSelf());
    EXPECT_EQ(prefs::Get(WatchToUnlockPopUp::UpgradeSingleItemWatch), 1);
    unlock().ContinueBtnClick();
    EXPECT_FALSE(unlock().IsShown());
}

TEST_F(LevelPopupsTest, WithEveryItemUnlockedThereIsNothingToOffer) {
    unlock().UnlockUpgradeIndexs = {3, 5, 7};
    for (int item : {3, 5, 7}) {
        prefs::SetInt(WatchToUnlockPopUp::UnlockedKey(item), 1);
    }
    RewardPopups::OpenWatchToUnlock();
    EXPECT_FALSE(unlock().IsShown());
    // The first position in the list is 0, so -1 stands for no item on offer.
    EXPECT_EQ(prefs::Get(WatchToUnlockPopUp::CurrentUpgradeIndex), -1);
}

TEST_F(LevelPopupsTest, NoThanksIsReadableOnlyAfterTwoSeconds) {
    unlock().UnlockUpgradeIndexs = {3, 5, 7};
    RewardPopups::OpenWatchToUnlock();
    const auto alpha = [this] {
        // The label is the button's first child. Its alpha is read anew at each call, so the same
        // lambda serves before and after the fade.
        return unlock()
            .NoThanksBtn->transform()
            .children()[0]
            ->gameObject()
            .GetComponent<engine::Text>()
            ->color.a;
    };
    RunFor(1.9);
    EXPECT_EQ(alpha(), 0.0f);
    // 4.1 s in all, which leaves time for the fade to finish after the two-second wait.
    RunFor(2.2);
    EXPECT_EQ(alpha(), 1.0f);
}

TEST_F(LevelPopupsTest, TheAdBreakOverlayOpensAndCloses) {
    RewardPopups::OpenAdBreak();
    EXPECT_TRUE(RewardPopups::AdBreakOpened());
    // Stops the test here if the list is empty, since the next line reads its first entry.
    ASSERT_EQ(RewardPopups::ShownCanvases().size(), 1u);
    EXPECT_EQ(RewardPopups::ShownCanvases()[0]->gameObject().name, "AdBreakPopHandler");
    RewardPopups::CloseAdBreak();
    EXPECT_FALSE(RewardPopups::AdBreakOpened());
    EXPECT_TRUE(RewardPopups::ShownCanvases().empty());
}

} // namespace

namespace {

TEST_F(LevelPopupsTest, AnUnlockedLiveryIsOfferedForTheTrainsItFitsAndTheChoiceIsKept) {
    // Item 3 fits trains 0 to 3, item 4 trains 2 to 6 (content/liveries.json).
    EXPECT_TRUE(LiveriesFor(0).empty()) << "nothing unlocked yet";
    prefs::SetInt(WatchToUnlockPopUp::UnlockedKey(3), 1);
    prefs::SetInt(WatchToUnlockPopUp::UnlockedKey(4), 1);
    // Train 0 lies only in item 3's range, while train 2 lies in both, so it is the one that can
    // step through two liveries below.
    ASSERT_EQ(LiveriesFor(0).size(), 1u);
    EXPECT_EQ(LiveriesFor(2).size(), 2u);
    // Each call moves the train's choice one step on and saves it, so the order of these lines
    // matters: item 3, item 4, then no livery.
    EXPECT_EQ(NextLivery(2)->item, 3);
    EXPECT_EQ(NextLivery(2)->item, 4);
    EXPECT_EQ(prefs::GetInt(ChosenLiveryKey(2)), 4);
    EXPECT_EQ(NextLivery(2), nullptr) << "after the last comes the train's own paint";
    // The choice is kept for each train separately. Train 2 has just gone back to its own paint,
    // and train 5 starts afresh with item 4, the only one that fits it.
    EXPECT_EQ(NextLivery(5)->item, 4);
    EXPECT_EQ(ChosenLivery(5)->name, "Arctic White");
    // A livery fits train 0, but none was picked for it, and ChosenLivery only reports a choice
    // without making one.
    EXPECT_EQ(ChosenLivery(0), nullptr);
}

} // namespace
