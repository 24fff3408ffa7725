// The two timestamps, the menu's choice between the daily gift and the offline earnings, and
// what each popup pays, on a wall clock the tests move by hand.

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "rewards/daily_gift_page.h"
#include "rewards/date_controller.h"
#include "rewards/offline_earnings_page.h"
#include "rewards/reward_amounts.h"
#include "rewards/reward_popups.h"
#include "rewards/rewards_fixture.h"
#include "ui_kit/ui_builder.h"

namespace {

using Outcome = engine::SimulatedAdNetwork::Outcome;

TEST(LocalTicksTest, ReadsTheFormAnotherProgramWroteAndWritesTheSameForm) {
    // 2024-09-13 19:52:22.37 UTC, as written elsewhere in this form.
    const std::optional<double> read = LocalTicks::Decode("-8584753497431075808");
    ASSERT_TRUE(read.has_value());
    // A double of this size moves in steps of about 0.24 microseconds, so the tolerance is only a
    // few steps wide.
    EXPECT_NEAR(*read, 1726257142.37, 1e-6);
    // Read back in seconds, the instant keeps its microseconds; whole seconds are exact.
    EXPECT_NEAR(*LocalTicks::Decode(LocalTicks::Encode(*read)), *read, 1e-6);
    EXPECT_EQ(LocalTicks::Encode(*engine::WallClock::ParseIso("2027-03-01T09:00:00")),
              "-8583977152854775808");
}

// The whole text must be one number in range: letters, a trailing character, a leading space and a
// value too large for 64 bits are refused, and so are a positive number and zero.
TEST(LocalTicksTest, RefusesWhatIsNotANumberOfTheForm) {
    for (const char* text : {"", "abc", "-85847534974310758x", " -8584753497431075808", "638618539423700000",
                             "-99999999999999999999", "0"}) {
        EXPECT_FALSE(LocalTicks::Decode(text).has_value()) << text;
    }
}

class DailyGiftTest : public RewardsFixture {
protected:
    DailyGiftTest() {
        UiBuilder ui(*engine);
        RewardPopups::BuildMenuRewardPopups(ui, *engine);
        Run(1);
        // Both switches are on by default in these tests; a case that needs the gift out of the
        // way turns its switch off itself.
        AdManager::M_Ad_Configs.DailyGiftsPopDesign = 1.0f;
        AdManager::M_Ad_Configs.OfflineEarningsPopDesign = 1.0f;
    }
    DailyGiftPage& gift() { return *DailyGiftPage::Instance(); }
    OfflineEarningsPage& offline() { return *OfflineEarningsPage::Instance(); }
    /// The popup the menu opens now, by name, or "" for none.
    std::string MenuVisit() {
        // The popups may still be open from an earlier visit, and then they are reported again.
        // Tests that want a fresh choice call CloseAll first.
        RewardPopups::CheckNDisplayReopenPopups();
        Run(1);
        return gift().IsShown() ? "DailyGiftPage" : offline().IsShown() ? "OfflineEarningsPage" : "";
    }
    void CloseAll() {
        gift().Close();
        offline().Close();
    }
};

TEST_F(DailyGiftTest, TheFirstStartDatesBothAndTheGiftComesNoEarlierThanADayLater) {
    // This is the encoded form of 2027-03-01T09:00:00, the moment the fixture's clock starts at.
    EXPECT_EQ(prefs::Get(DateController::DailyGiftLastTime), "-8583977152854775808");
    EXPECT_EQ(prefs::Get(DateController::OfflineEarningsLastTime), "-8583977152854775808");
    Later(23.99);
    EXPECT_EQ(MenuVisit(), "OfflineEarningsPage") << "the offline earnings are due, the gift is not";
    CloseAll();
    // The steps add up, 23.99 + 0.01, so the gift opens at 24 hours and not just after.
    Later(0.01);
    EXPECT_EQ(MenuVisit(), "DailyGiftPage") << "exactly 24.0 hours open the gift";
}

TEST_F(DailyGiftTest, OnlyTheOfflineKeyMarksAFirstStart) {
    prefs::DeleteKey(DateController::DailyGiftLastTime);
    engine::GameObject& dates = DateController::Instance()->gameObject();
    // Switching the object off and on repeats its start-up check. The offline stamp is still
    // there, so this does not count as a first start and the gift stamp is not written again.
    dates.SetActive(false);
    dates.SetActive(true);
    EXPECT_FALSE(prefs::HasKey(DateController::DailyGiftLastTime));
    // The offline stamp is now 48 hours old, while the gift without a stamp has an age of zero and
    // is not due.
    Later(48.0);
    EXPECT_EQ(MenuVisit(), "OfflineEarningsPage") << "a missing gift stamp reads as now";
}

// Hours are the age of each stamp; a negative age puts the stamp in the future. An empty name in
// opens means that no popup is expected.
struct Due {
    const char* name;
    double giftHours;
    double offlineHours;
    float giftSwitch;
    const char* opens;
};

class MenuChoiceTest : public DailyGiftTest, public ::testing::WithParamInterface<Due> {};

TEST_P(MenuChoiceTest, OpensAtMostOneOfTheTwo) {
    const Due& d = GetParam();
    const double now = engine::WallClock::Now();
    prefs::Set(DateController::DailyGiftLastTime, LocalTicks::Encode(now - d.giftHours * 3600.0));
    const std::string offlineStamp = LocalTicks::Encode(now - d.offlineHours * 3600.0);
    prefs::Set(DateController::OfflineEarningsLastTime, offlineStamp);
    AdManager::M_Ad_Configs.DailyGiftsPopDesign = d.giftSwitch;
    EXPECT_EQ(MenuVisit(), d.opens);
    // Showing the gift must leave the offline stamp alone, or the player would lose the hours
    // already earned.
    if (std::string(d.opens) == "DailyGiftPage") {
        EXPECT_EQ(prefs::Get(DateController::OfflineEarningsLastTime), offlineStamp)
            << "the offline hours keep counting from their own stamp";
    }
}

// The gift needs at least 24 hours and a switch of exactly 1, so 0.5 counts as off and the choice
// falls through to the offline earnings. Those need a full hour: 1.0 opens them and 0.99 does not.
// With the clock put back both ages are -30 hours and nothing opens.
INSTANTIATE_TEST_SUITE_P(Cases, MenuChoiceTest,
                         ::testing::Values(Due{"BothDue", 30.0, 30.0, 1.0f, "DailyGiftPage"},
                                           Due{"GiftExactlyDue", 24.0, 0.5, 1.0f, "DailyGiftPage"},
                                           Due{"GiftSwitchNotExactlyOne", 30.0, 3.0, 0.5f,
                                               "OfflineEarningsPage"},
                                           Due{"GiftSwitchOffNothingElseDue", 30.0, 0.99, 0.0f, ""},
                                           Due{"OfflineExactlyAnHour", 2.0, 1.0, 1.0f, "OfflineEarningsPage"},
                                           Due{"ClockPutBack", -30.0, -30.0, 1.0f, ""}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(DailyGiftTest, AStampThatIsNoTimestampIsTakenAsNowAndRewritten) {
    prefs::Set(DateController::DailyGiftLastTime, "yesterday");
    Later(30.0);
    // Written after the clock has moved, because the stamp from the first start would by now be 30
    // hours old and due.
    prefs::Set(DateController::OfflineEarningsLastTime, "12345");
    EXPECT_EQ(MenuVisit(), "");
    // Decode gives an optional, so this also fails if the stamp was left unreadable.
    EXPECT_EQ(LocalTicks::Decode(prefs::Get(DateController::DailyGiftLastTime)), engine::WallClock::Now());
    EXPECT_EQ(LocalTicks::Decode(prefs::Get(DateController::OfflineEarningsLastTime)),
              engine::WallClock::Now());
}

// The amount paid is the total after both presses in the test, not after the first alone.
struct Claim {
    const char* name;
    bool video;
    Outcome outcome;
    int paid;
};

class GiftClaimTest : public DailyGiftTest, public ::testing::WithParamInterface<Claim> {};

TEST_P(GiftClaimTest, PaysTheGiftOnceAndSaysSo) {
    const Claim& c = GetParam();
    Later(24.0);
    ASSERT_EQ(MenuVisit(), "DailyGiftPage");
    EXPECT_EQ(TextOf("RewardValueTxt"), "1000");
    // Gives the popup a second to bring in its claim buttons before one is pressed.
    RunFor(1.0);
    if (c.video) {
        WatchVideo(c.outcome, [this] { gift().ClaimVideoBtnClick(); });
    } else {
        gift().ClaimBtnClick();
    }
    gift().ClaimBtnClick(); // a second press finds the gift taken
    EXPECT_EQ(progress::Balance(), c.paid);
    // Compares the whole list, so a second toast from the second press would fail the test as
    // well.
    EXPECT_EQ(AdManager::RecentToasts(),
              std::vector<std::string>{std::to_string(c.paid) + " coins added successfully"});
    EXPECT_TRUE(gift().IsShown());
    RunFor(1.6);
    EXPECT_FALSE(gift().IsShown()) << "closes 1.5 s after the claim";
}

// A watched video doubles the gift of 1000. One closed early leaves the player with the plain 1000
// once the ordinary claim has been pressed.
INSTANTIATE_TEST_SUITE_P(Cases, GiftClaimTest,
                         ::testing::Values(Claim{"Claim", false, Outcome::Watched, 1000},
                                           Claim{"VideoWatched", true, Outcome::Watched, 2000},
                                           Claim{"VideoClosedEarly", true, Outcome::Closed, 1000}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(DailyGiftTest, ClosingWithoutAClaimPaysNothingAndTheNextGiftIsADayAfterItWasShown) {
    // Shown two hours late on purpose. 23.9 hours later the gift is 25.9 hours past the moment it
    // fell due but only 23.9 past its showing, so it must stay shut.
    Later(26.0);
    ASSERT_EQ(MenuVisit(), "DailyGiftPage");
    RunFor(3.0);
    gift().Close();
    EXPECT_EQ(progress::Balance(), 0);
    Later(23.9);
    EXPECT_NE(MenuVisit(), "DailyGiftPage");
    // The visit above may have opened the offline earnings, which would still be on screen at the
    // next one.
    CloseAll();
    Later(0.1);
    EXPECT_EQ(MenuVisit(), "DailyGiftPage");
}

TEST_F(DailyGiftTest, TheCloseButtonComesOnlyAfterBothClaims) {
    Later(24.0);
    ASSERT_EQ(MenuVisit(), "DailyGiftPage");
    // A scale of 0 keeps a button out of sight. At 1.5 s both claims have grown in and the close
    // button has not; by 3.1 s it has.
    RunFor(1.5);
    const auto scale = [this](const char* name) {
        return engine->Find(name)->transform().localScale.x;
    };
    EXPECT_GT(scale("ClaimDouble"), 0.5f);
    EXPECT_GT(scale("Claim"), 0.5f);
    EXPECT_EQ(scale("CloseBtn"), 0.0f);
    RunFor(1.6);
    EXPECT_GT(scale("CloseBtn"), 0.5f);
}

// The amount paid already includes the doubling, so the page shows half of it when doubled is set.
struct Hours {
    double hours;
    bool doubled;
    int paid;
};

class OfflinePayTest : public DailyGiftTest, public ::testing::WithParamInterface<Hours> {};

TEST_P(OfflinePayTest, PaysWholeHoursUpToFive) {
    const Hours& h = GetParam();
    // With the gift on, an absence of 30 hours would open the gift instead of the earnings.
    AdManager::M_Ad_Configs.DailyGiftsPopDesign = 0.0f;
    Later(h.hours);
    ASSERT_EQ(MenuVisit(), "OfflineEarningsPage");
    EXPECT_EQ(TextOf("CoinsTxt"), std::to_string(h.doubled ? h.paid / 2 : h.paid));
    RunFor(1.0);
    if (h.doubled) {
        WatchVideo(Outcome::Watched, [this] { offline().Claim_DoubleClick(); });
    } else {
        offline().ClaimBtnClick();
    }
    EXPECT_EQ(progress::Balance(), h.paid);
    EXPECT_EQ(AdManager::RecentToasts().back(), std::to_string(h.paid) + " coins added successfully");
    // Half an hour is too short for new earnings, so the name returned can only come from the
    // popup that has not closed yet.
    Later(0.5);
    EXPECT_EQ(MenuVisit(), "OfflineEarningsPage") << "still shown: it closes 1.5 s after the claim";
    RunFor(1.6);
    EXPECT_EQ(MenuVisit(), "") << "the next period started when it was shown";
}

// Each whole hour pays 200 and the rest is dropped: 1.99 hours count as one and pay 200. Hours
// beyond five add nothing, so 30 pays the same 1000 as 5, or 2000 when doubled.
INSTANTIATE_TEST_SUITE_P(Cases, OfflinePayTest,
                         ::testing::Values(Hours{1.99, false, 200}, Hours{5.0, false, 1000},
                                           Hours{30.0, false, 1000}, Hours{30.0, true, 2000}));

} // namespace
