// The ten achievements on the game manager's counters: strictly greater than the threshold
// pays once, and the counter then starts again for the next slot on it.

#include <string>

#include <gtest/gtest.h>

#include "rewards/achievements_page.h"
#include "rewards/achivement_handler.h"
#include "rewards/reward_popups.h"
#include "rewards/rewards_fixture.h"
#include "ui_kit/ui_builder.h"

namespace {

// Puts fixed thresholds and rewards into the handler so that the sums below do not depend on the
// content. The index is the slot: slot 0 needs more than 5 and pays 500.
class AchievementsTest : public RewardsFixture {
protected:
    AchievementsTest() {
        UiBuilder ui(*engine);
        RewardPopups::BuildMenuRewardPopups(ui, *engine);
        handler = AchivementHandler::Instance();
        handler->achivementTask = {5, 10, 15, 30, 1, 50, 3, 150, 60, 100};
        handler->achivementReward = {500, 600, 1000, 1500, 1000, 1500, 3000, 3000, 3000, 5000};
        gm = GameManager::Instance();
    }
    AchivementHandler* handler = nullptr;
    GameManager* gm = nullptr;
};

TEST_F(AchievementsTest, AFirstStartSavesTenUnfinishedFlags) {
    // No test step has run yet: building the popups is enough to save the ten flags, one per slot,
    // joined by #.
    EXPECT_EQ(prefs::Get(AchivementHandler::ACHIVE_ID_Key), "0#0#0#0#0#0#0#0#0#0");
    EXPECT_EQ(handler->names[0], "First Stops") << "the texts come from the content";
}

TEST_F(AchievementsTest, TheSixthStationStopPaysTheFirstSlotOnce) {
    gm->stationCount = 5;
    Run(2);
    EXPECT_EQ(progress::Balance(), 0) << "a counter equal to its threshold pays nothing";
    gm->stationCount = 6;
    // The counter lives both in the manager and in the saved values, so both are set here and both
    // are checked for the reset after the payment.
    prefs::Set(keys::stationCount, 6);
    Run(2);
    // The second frame must not pay again, as the counter is back at 0 and the flag is set.
    EXPECT_EQ(progress::Balance(), 500);
    EXPECT_EQ(prefs::Get(AchivementHandler::totalCoinsLDB), 500);
    EXPECT_EQ(gm->stationCount, 0);
    EXPECT_EQ(prefs::Get(keys::stationCount), 0);
    EXPECT_EQ(prefs::Get(AchivementHandler::ACHIVE_ID_Key), "1#0#0#0#0#0#0#0#0#0");
    EXPECT_EQ(AdManager::RecentToasts().back(), "Achievement: First Stops (+500 coins)");
}

TEST_F(AchievementsTest, SlotsOnOneCounterFollowEachOther) {
    // Slots are checked in order within a frame. Slot 1 pays first and resets the distance, so
    // slot 5 does not get to see the 60.
    gm->distance = 60; // past slot 1's 10 and slot 5's 50 at once
    Run(1);
    EXPECT_EQ(prefs::Get(AchivementHandler::ACHIVE_ID_Key), "0#1#0#0#0#0#0#0#0#0");
    EXPECT_EQ(gm->distance, 0) << "slot 5 saw the counter already reset";
    gm->distance = 50;
    Run(1);
    // 50 is not greater than slot 5's threshold of 50; 51 is the first value that pays.
    EXPECT_FALSE(handler->Done(5));
    gm->distance = 51;
    Run(1);
    EXPECT_TRUE(handler->Done(5));
    EXPECT_EQ(progress::Balance(), 600 + 1500);
}

TEST_F(AchievementsTest, TheFlagsSurviveARestart) {
    prefs::Set(AchivementHandler::ACHIVE_ID_Key, "1#0#0#0#1#0#0#0#0#1");
    // Reads the flags back from the saved string, as a new start would.
    handler->SetToInitialValue();
    EXPECT_TRUE(handler->Done(0));
    EXPECT_TRUE(handler->Done(4));
    EXPECT_TRUE(handler->Done(9));
    gm->stationCount = 1000;
    Run(1);
    EXPECT_TRUE(handler->Done(2)) << "slot 0 is done, so slot 2 is the first to see the counter";
    EXPECT_FALSE(handler->Done(3));
    // Only slot 2's reward is paid. The slots restored as done bring no coins again.
    EXPECT_EQ(progress::Balance(), 1000);
}

// Two saved flags must still give ten slots, or checking slot 4 would read past the end of the
// list.
TEST_F(AchievementsTest, AShortSavedListIsFilledWithUnfinishedSlots) {
    prefs::Set(AchivementHandler::ACHIVE_ID_Key, "1#1");
    handler->SetToInitialValue();
    ASSERT_EQ(handler->ACHIVE_ID.size(), 10u);
    // Slot 4's threshold is 1, so 2 is the lowest count that finishes it.
    gm->unlockTrain = 2;
    Run(1);
    EXPECT_TRUE(handler->Done(4));
}

TEST_F(AchievementsTest, TheListShowsEachCounterAgainstItsThreshold) {
    gm->stationCount = 3;
    prefs::Set(AchivementHandler::ACHIVE_ID_Key, "0#0#0#0#0#0#0#0#0#0");
    handler->SetToInitialValue();
    gm->distance = 11;
    Run(1);
    RewardPopups::OpenAchievements();
    // The goal shown is the threshold plus one, the first value that pays: 5 is shown as 6 and 50
    // as 51.
    EXPECT_EQ(TextOf("Achievement0Count"), "3 / 6");
    EXPECT_EQ(TextOf("Achievement1Count"), "Done");
    // The distance of 11 finished slot 1 in the frame above and was reset, so slot 5 starts from
    // 0.
    EXPECT_EQ(TextOf("Achievement5Count"), "0 / 51");
    EXPECT_TRUE(AchievementsPage::instance->rows[1].tick->activeSelf());
    EXPECT_FALSE(AchievementsPage::instance->rows[0].tick->activeSelf());
}

} // namespace
