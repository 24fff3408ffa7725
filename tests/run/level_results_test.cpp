// What a finished campaign run leaves behind: the stars its points earn, the saved bests, the
// unlock number, the coins, the failed run's distance, and the result popups counting it all up.

#include <cmath>

#include "frontend/levelselection_new.h"
#include "run/game_scene_fixture.h"
#include "run/level_data.h"
#include "state/prefs.h"

using testing_support::GameSceneFixture;

namespace {

// Checks how points become stars, and how a finished run turns those stars into saved bests,
// coins, unlocks and popup numbers. The first test works on the level page alone; the others load
// the scene and mostly set points or distance directly instead of driving for them, then end the
// run through the play manager or the popups. Lasting results are read from the preferences and
// shown ones from the popup texts. Levels are counted from zero on the level page but from one in
// the saved keys.
TEST(StarThresholds, AreHalfAndEightyFivePercentRoundedUpAndTheWholeTarget) {
    // Target 101 shows the rounding: half is 50.5, which gives 51, and 85 percent is 85.85, which
    // gives 86. A target of 1 puts all three thresholds at 1.
    const struct {
        int target;
        int xp1, xp2, xp3;
    } cases[] = {
        {250, 125, 213, 250}, {1050, 525, 893, 1050}, {1, 1, 1, 1}, {0, 0, 0, 0}, {101, 51, 86, 101},
    };
    // The page is shared by the whole process, so its level list is copied here and put back at
    // the end.
    levelselectionNew& page = levelselectionNew::mee();
    const std::vector<CampaignLevel> saved = page.levels;
    for (const auto& c : cases) {
        page.levels = {CampaignLevel{"ts0", c.target, 1, 60}};
        page.ChooseLevel(0);
        EXPECT_EQ(page.mi_XP1, c.xp1) << c.target;
        EXPECT_EQ(page.mi_XP2, c.xp2) << c.target;
        EXPECT_EQ(page.mi_XP3, c.xp3) << c.target;
    }
    page.levels = saved;
    // Choosing a level again replaces the thresholds left over from the last case.
    page.ChooseLevel(0);
}

class LevelResultsTest : public GameSceneFixture {
protected:
    void SetUp() override { StartScene(); }

    // Recounts the stars at once, so callers can check them without stepping a frame.
    void SetPoints(int xp) {
        gpm().mi_XPPoint = xp;
        gpm().calculateStarsCountInUpdate();
    }
    /// Wins level `level` (1-based) of the loaded scene with `stars` stars' worth of points.
    void WinWithStars(int stars, int level = 1) {
        // Only the number the result is saved under changes; the scene and its thresholds stay
        // those of the level SetUp loaded.
        levelselectionNew::mee().OpenLevelNUm = level - 1;
        // Indexed by star count, so `stars` must be 0 to 3. Each entry is the fewest points that
        // earn that many.
        const int needed[] = {0, gpm().requiredXP1, gpm().requiredXP2, gpm().requiredXP3};
        SetPoints(needed[stars]);
        ASSERT_EQ(gpm().unlockedStars, stars);
        gpm().Levels_LevelCompleted();
    }
    int Saved(std::string_view key) { return prefs::GetInt(key); }
    // False for a missing object as well as for a hidden one.
    bool Shown(const char* name) {
        engine::GameObject* o = AnyObject(name);
        return o && o->activeInHierarchy();
    }
    // Text that does not start with a number, such as the "<missing ...>" marker, reads as 0.
    int Number(const char* name) { return std::atoi(TextOf(name).c_str()); }
};

TEST_F(LevelResultsTest, StarsFollowThePointsUntilThreeThenStay) {
    const int xp1 = gpm().requiredXP1, xp2 = gpm().requiredXP2, xp3 = gpm().requiredXP3;
    ASSERT_LT(xp1, xp2);
    ASSERT_LT(xp2, xp3);
    // The order of the rows matters, because the star count carries over. Falling back from xp2 to
    // xp1 - 1 takes the stars away again, but after xp3 even 0 points leaves all three.
    const struct {
        int xp;
        int stars;
    } steps[] = {{xp1 - 1, 0}, {xp1, 1},     {xp2 - 1, 1}, {xp2, 2},
                 {xp1 - 1, 0}, {xp3 - 1, 2}, {xp3, 3},     {0, 3}};
    for (const auto& s : steps) {
        SetPoints(s.xp);
        EXPECT_EQ(gpm().unlockedStars, s.stars) << s.xp << " points";
        EXPECT_EQ(Shown("Star1"), s.stars >= 1) << s.xp;
        EXPECT_EQ(Shown("Star2"), s.stars >= 2) << s.xp;
        EXPECT_EQ(Shown("Star3"), s.stars >= 3) << s.xp;
        EXPECT_EQ(TextOf("XPGained"), std::to_string(s.xp));
    }
}

TEST_F(LevelResultsTest, AWinSavesTheBestStarsTheTotalFromTheBestsTheCoinsAndTheUnlock) {
    // Copied: the scene is loaded again below.
    const struct {
        int mi_CoinReward1, mi_CoinReward3;
    } data{gpm()._scrLevelData->mi_CoinReward1, gpm()._scrLevelData->mi_CoinReward3};
    prefs::SetInt(keys::StarsGainedInEachLevel(2), 2); // an earlier win of level 2
    WinWithStars(3);
    EXPECT_EQ(Saved(keys::StarsGainedInEachLevel(1)), 3);
    // 3 stars from this win and the 2 saved for level 2.
    EXPECT_EQ(Saved(keys::TotalStarsGainedInAllLevels), 5);
    EXPECT_EQ(Saved(keys::totalCoins), data.mi_CoinReward3);
    EXPECT_EQ(Saved(keys::TotalLevelsToUnlock), 2);
    EXPECT_EQ(gpm().coinsColledted, data.mi_CoinReward3);
    EXPECT_STREQ(gpm().ResultName(), "LevelComplete");

    // The same level again with one star: the best stays, the coins are the one-star reward.
    game.reset();
    // Both starts use the same data folder, so the bests and coins saved above are still there.
    StartScene();
    WinWithStars(1);
    EXPECT_EQ(Saved(keys::StarsGainedInEachLevel(1)), 3);
    EXPECT_EQ(Saved(keys::TotalStarsGainedInAllLevels), 5);
    // Coins add up over wins, unlike stars: the three-star reward plus the one-star reward.
    EXPECT_EQ(Saved(keys::totalCoins), data.mi_CoinReward3 + data.mi_CoinReward1);

    // No stars: no coins and the stored stars unchanged, but the next level still opens; a
    // lower unlock never replaces a higher one.
    prefs::SetInt(keys::TotalLevelsToUnlock, 6);
    game.reset();
    StartScene();
    // Winning level 3 would open level 4, which is below the 6 already saved.
    WinWithStars(0, 3);
    EXPECT_EQ(gpm().coinsColledted, 0);
    EXPECT_EQ(Saved(keys::StarsGainedInEachLevel(3)), 0);
    EXPECT_EQ(Saved(keys::TotalStarsGainedInAllLevels), 5);
    EXPECT_EQ(Saved(keys::totalCoins), data.mi_CoinReward3 + data.mi_CoinReward1);
    EXPECT_EQ(Saved(keys::TotalLevelsToUnlock), 6);
}

TEST_F(LevelResultsTest, WinningTheLastLevelUnlocksTenNotEleven) {
    ASSERT_EQ(GlobalVariables::iTotalLevels, 10);
    // Level 10 is index 9 on the level page; the unlock stops at the level count.
    WinWithStars(2, 10);
    EXPECT_EQ(GlobalVariables::iCurrentLevel, 10);
    EXPECT_EQ(Saved(keys::StarsGainedInEachLevel(10)), 2);
    EXPECT_EQ(Saved(keys::TotalLevelsToUnlock), 10);
}

TEST_F(LevelResultsTest, SkippingUnlocksTheNextLevelWithoutStarsOrCoins) {
    // Index 9 is level 10, which has no next level, so the unlock stays at 10.
    levelselectionNew::mee().OpenLevelNUm = 9;
    gpm().SkipClicked();
    EXPECT_EQ(Saved(keys::TotalLevelsToUnlock), 10);
    // Index 2 is level 3, whose next level would be 4.
    levelselectionNew::mee().OpenLevelNUm = 2;
    gpm().SkipClicked();
    EXPECT_EQ(Saved(keys::TotalLevelsToUnlock), 10) << "never lowered";
    // Asks whether the key was written at all, so even a stored zero would fail.
    EXPECT_FALSE(prefs::IsSet(keys::totalCoins));
    EXPECT_FALSE(prefs::IsSet(keys::TotalStarsGainedInAllLevels));
}

TEST_F(LevelResultsTest, TheCompletePopupFillsItsStarsOneAfterAnotherAndCountsItsNumbersUp) {
    WinWithStars(2);
    const int xp = gpm().mi_XPPoint;
    const int coins = gpm().coinsColledted;
    // The checks fall at 0.55 s, 0.85 s and 2.85 s after the win: one star, then two, then
    // everything settled.
    RunFor(0.5 + 0.05); // filled half a second after the win
    EXPECT_TRUE(Shown("LC_Star1"));
    EXPECT_FALSE(Shown("LC_Star2"));
    EXPECT_GT(Number("LC_XPEarned"), 0);
    EXPECT_LT(Number("LC_XPEarned"), xp) << "still counting";
    RunFor(0.3);
    EXPECT_TRUE(Shown("LC_Star2"));
    RunFor(2.0);
    EXPECT_FALSE(Shown("LC_Star3")) << "a two-star win";
    EXPECT_TRUE(Shown("LC_StarSlot3")) << "the empty place stays";
    EXPECT_EQ(TextOf("LC_XPEarned"), std::to_string(xp));
    EXPECT_EQ(TextOf("LC_RewardEarned"), std::to_string(coins));
    EXPECT_EQ(TextOf("LC_TotalCoins"), std::to_string(Saved(keys::totalCoins)));
    EXPECT_EQ(TextOf("_LC_Distance"), "0KM");
}

TEST_F(LevelResultsTest, TheDoubleRewardPaysOncePerResult) {
    ads().videoSeconds = 1.0;
    WinWithStars(3);
    // Gives the popup time to open and fill before its button is used.
    RunFor(1.0);
    const int reward = gpm().reward;
    ASSERT_GT(reward, 0);
    // A video closed early leaves the offer standing and pays nothing.
    ads().rewardOutcome = engine::SimulatedAdNetwork::Outcome::Closed;
    ASSERT_TRUE(Click("LC_DoubleReward"));
    RunFor(2.0);
    EXPECT_EQ(Saved(keys::totalCoins), reward);
    // Five presses, the first of which starts a video watched to the end: the double is paid once.
    ads().rewardOutcome = engine::SimulatedAdNetwork::Outcome::Watched;
    ASSERT_TRUE(Click("LC_DoubleReward"));
    // The four repeats take 4 x 0.1 = 0.4 s, well inside the one-second video, so they come before
    // the first press has been paid.
    for (int press = 0; press < 4; ++press) {
        Click("LC_DoubleReward");
        gpm().GetDoubleReward(); // even a press that reached the handler some other way
        RunFor(0.1);
    }
    RunFor(2.0);
    EXPECT_EQ(Saved(keys::totalCoins), 2 * reward);
    EXPECT_EQ(TextOf("LC_RewardEarned"), std::to_string(2 * reward));
    EXPECT_EQ(TextOf("LC_TotalCoins"), std::to_string(2 * reward));
    EXPECT_FALSE(Shown("LC_DoubleReward")) << "the paid double is not offered again";
    // The button is hidden by now, so the handler is called directly to show that it refuses a
    // second payment itself.
    gpm().GetDoubleReward();
    RunFor(2.0);
    EXPECT_EQ(Saved(keys::totalCoins), 2 * reward);
}

TEST_F(LevelResultsTest, WithNoVideoAnywhereTheDoubleStaysOfferedAndPaysWhenOneComes) {
    WinWithStars(3);
    RunFor(1.0);
    const int reward = gpm().reward;
    ASSERT_GT(reward, 0);
    ads().rewardOutcome = engine::SimulatedAdNetwork::Outcome::Unavailable;
    ASSERT_TRUE(Click("LC_DoubleReward"));
    RunFor(0.5);
    EXPECT_TRUE(Shown("LC_DoubleReward")) << "the offer is not lost with no video to show";
    EXPECT_EQ(Saved(keys::totalCoins), reward);
    ads().rewardOutcome = engine::SimulatedAdNetwork::Outcome::Watched;
    RunFor(ads().latencySeconds + 0.5); // a video loads again
    ASSERT_TRUE(Click("LC_DoubleReward"));
    // Waits past the full length of the video, as the double is paid only for one watched to the
    // end.
    RunFor(ads().videoSeconds + 1.0);
    EXPECT_EQ(Saved(keys::totalCoins), 2 * reward);
    EXPECT_FALSE(Shown("LC_DoubleReward"));
}

TEST_F(LevelResultsTest, AWinWithoutCoinsOffersNoVideoToDoubleThem) {
    WinWithStars(0);
    RunFor(1.0);
    ASSERT_EQ(gpm().reward, 0);
    EXPECT_FALSE(Shown("LC_DoubleReward"));
}

TEST_F(LevelResultsTest, AFailedRunAddsItsDistanceRoundedHalvesToEven) {
    // The saved total goes 2, 6, 7. Rounding halves up would make the first case 3, while 3.5 goes
    // to 4 either way. The popup shows the distance unrounded to whole kilometres.
    const struct {
        float km;
        int saved;
        const char* shown;
    } cases[] = {{2.5f, 2, "2.50 Km"}, {3.5f, 4, "3.50 Km"}, {1.26f, 1, "1.26 Km"}};
    int total = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.km);
        game.reset();
        StartScene();
        gpm().InGameDistance = c.km;
        gpm().OnButtonClick(GamePlayManager::kBackCommand);
        // The exit popup freezes the game half a second after it opens; this waits until that is
        // over.
        RunFor(0.6);
        ASSERT_TRUE(Click("ExitExit"));
        RunFor(0.1);
        EXPECT_STREQ(gpm().ResultName(), "LevelFailed");
        total += c.saved;
        EXPECT_EQ(Saved(keys::distance), total);
        // The text is read about 0.4 s after the click, while it still counts, and again 1.5 s
        // later when it has finished.
        RunFor(0.3);
        EXPECT_NE(TextOf("LF_Distance"), c.shown) << "counting up";
        RunFor(1.5);
        EXPECT_EQ(TextOf("LF_Distance"), c.shown);
        EXPECT_FALSE(prefs::IsSet(keys::TotalLevelsToUnlock)) << "a failure unlocks nothing";
    }
}

} // namespace
