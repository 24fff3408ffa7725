// What the driving HUD hands the player while a run goes on: the stars as the points come in,
// and the free-coins button that pays for a reward video.

#include <algorithm>
#include <array>
#include <string>

#include "run/game_scene_fixture.h"
#include "state/prefs.h"

using testing_support::GameSceneFixture;

namespace {

// Drives a loaded scene and reads back the HUD, the saved coin balance and the toasts to check
// what a run pays while it is still going. Each test calls StartScene first, because that creates
// the game the scene helpers work through. It then clicks named buttons or calls the play manager,
// and steps frames before looking so the HUD can catch up. Balance reads the stored coins, while
// the endless test reads the run's own coin count.
class HudRewardsTest : public GameSceneFixture {
protected:
    int Balance() { return prefs::Get(keys::totalCoins); }
    int ToastsSaying(const std::string& text) {
        // Counts exact matches, so a second payment would show up as 2 instead of 1.
        const auto& toasts = AdManager::RecentToasts();
        return static_cast<int>(std::count(toasts.begin(), toasts.end(), text));
    }
};

TEST_F(HudRewardsTest, EachHudStarShowsOnceTheRunHasItsPoints) {
    StartScene(/*autopilot=*/true);
    // The stars start switched off, so they are looked up with AnyObject, which finds hidden
    // objects too.
    std::array<engine::GameObject*, 3> stars{AnyObject("Star1"), AnyObject("Star2"), AnyObject("Star3")};
    for (engine::GameObject* star : stars) {
        ASSERT_NE(star, nullptr);
        EXPECT_FALSE(star->activeInHierarchy()) << star->name << " before any points";
    }
    const std::array<int, 3> needed{gpm().requiredXP1, gpm().requiredXP2, gpm().requiredXP3};
    // With a threshold of zero the wait below would end on its first check, with nothing earned.
    ASSERT_GT(needed[0], 0);

    // Every frame of the drive, each star is up exactly when its threshold has been reached.
    int mismatches = 0;
    // The check runs inside the wait's own condition, so it is repeated as the frames are stepped.
    // The first mismatch also ends the wait, which keeps one fault from being reported for the
    // rest of the 200 s.
    const bool earned = RunUntil(
        [&] {
            for (size_t i = 0; i < stars.size(); ++i) {
                if (stars[i]->activeInHierarchy() != (gpm().mi_XPPoint >= needed[i])) {
                    ADD_FAILURE() << stars[i]->name << " at " << gpm().mi_XPPoint << " points";
                    ++mismatches;
                }
            }
            return gpm().mi_XPPoint >= needed[0] || mismatches > 0;
        },
        200.0);
    ASSERT_TRUE(earned) << "the drive never earned " << needed[0] << " points";
    EXPECT_EQ(mismatches, 0);
    EXPECT_TRUE(stars[0]->activeInHierarchy());
    EXPECT_EQ(TextOf("XPGained"), std::to_string(gpm().mi_XPPoint));
}

TEST_F(HudRewardsTest, TheFreeCoinsButtonPaysForAWatchedVideoOnceAndRestsForThirtySeconds) {
    StartScene();
    ads().videoSeconds = 1.0;
    ads().rewardOutcome = engine::SimulatedAdNetwork::Outcome::Watched;
    const int before = Balance();
    ASSERT_TRUE(Click("FreeCoins"));
    // Both halves are needed: playing() is also false before the video has started.
    ASSERT_TRUE(RunUntil([&] { return ads().videosShown() == 1 && !ads().playing(); }, 5.0));
    Step(2);
    EXPECT_EQ(Balance(), before + 250);
    EXPECT_EQ(GameManager::totalCoins, before + 250);
    EXPECT_EQ(ToastsSaying("+250 coins"), 1);

    // The button is away for 30 s of game time; the video's second does not count.
    EXPECT_EQ(eng().Find("FreeCoins"), nullptr);
    EXPECT_FALSE(Click("FreeCoins"));
    // 27 s is still inside the rest, and the wait of up to 3 s after it reaches the 30 s mark.
    RunFor(27.0);
    EXPECT_EQ(eng().Find("FreeCoins"), nullptr);
    ASSERT_TRUE(RunUntil([&] { return eng().Find("FreeCoins") != nullptr; }, 3.0))
        << "the button never came back";
    EXPECT_EQ(Balance(), before + 250) << "paid once";
    EXPECT_EQ(ads().videosShown(), 1);
}

TEST_F(HudRewardsTest, TheFreeCoinsButtonPaysNothingWithoutAWatchedVideo) {
    using Outcome = engine::SimulatedAdNetwork::Outcome;
    for (const Outcome outcome : {Outcome::Closed, Outcome::Unavailable}) {
        SCOPED_TRACE(outcome == Outcome::Closed ? "closed early" : "no video to show");
        StartScene();
        ads().videoSeconds = 1.0;
        ads().rewardOutcome = outcome;
        const int before = Balance();
        ASSERT_TRUE(Click("FreeCoins"));
        RunFor(3.0);
        EXPECT_FALSE(ads().playing());
        EXPECT_EQ(Balance(), before);
        EXPECT_EQ(ToastsSaying("+250 coins"), 0);
        EXPECT_EQ(eng().Find("FreeCoins"), nullptr) << "the button rests all the same";
        // Destroys this game before the next StartScene resets the process state.
        game.reset();
    }
}

TEST_F(HudRewardsTest, TheEndlessHudShowsTheRunsCoinsAsTheRulesPayAndCostThem) {
    StartScene(/*autopilot=*/false, 1, "FreeMode-Unlimited");
    // A failed ASSERT inside StartScene returns only from StartScene, so the state is checked
    // again here.
    ASSERT_TRUE(RunUntil([] { return GlobalVariables::mGameState == eGAME_STATE::GamePlay; }, 20.0));
    RunFor(0.2);
    EXPECT_EQ(TextOf("RunCoins"), "0");
    EXPECT_EQ(TextOf("TimerLabel"), "section time");
    // A horn sounded in its zone pays; one missed costs.
    gpm().OnResetHornBool(true);
    gpm().OnHornClick();
    RunFor(0.2);
    const int paid = gpm().InGameCoins;
    ASSERT_GT(paid, 0);
    EXPECT_EQ(TextOf("RunCoins"), std::to_string(paid));
    // Entering a second zone arms the horn again; leaving it unsounded is what costs coins.
    gpm().OnResetHornBool(true);
    gpm().OnResetHornBool(false); // left the zone without sounding it
    RunFor(0.2);
    EXPECT_LT(gpm().InGameCoins, paid);
    EXPECT_EQ(TextOf("RunCoins"), std::to_string(gpm().InGameCoins));
}

} // namespace
