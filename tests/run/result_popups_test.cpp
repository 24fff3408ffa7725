// The result popups: every button of a popup leads somewhere, and the result says what cost
// the player points.

#include <functional>

#include "frontend/ui_handler.h"
#include "run/game_scene_fixture.h"
#include "run/points_lost.h"

using testing_support::GameSceneFixture;

namespace {

// Checks the text that explains lost points, and the buttons that lead out of the failed, complete
// and pause popups. The text is first tested as a plain function over a table of cases, with no
// scene loaded. The popup tests load the campaign scene, open a popup through one of three helper
// methods and follow a button to a restarted level or to a page of the menu scene. The later tests
// put losses into a run and read the same text back from the popup.
struct LostCase {
    const char* what;
    PointsLost lost;
    bool campaign;
    const char* text;
};

class PointsLostTextTest : public ::testing::TestWithParam<LostCase> {};

// Runs once for each row listed below; `what` names the row when it fails.
TEST_P(PointsLostTextTest, ListsEachLossWithItsCost) {
    const LostCase& c = GetParam();
    EXPECT_EQ(PointsLostText(c.lost, c.campaign), c.text) << c.what;
}

// Only whole seconds count: 0.9 s costs nothing, and 12.7 s costs 12 x 5 = 60 XP. In endless mode
// a missed horn costs 50 coins, so two make 100, and a signal costs 100.
INSTANTIATE_TEST_SUITE_P(
    Cases, PointsLostTextTest,
    ::testing::Values(LostCase{"a clean run", {0, 0, 0.9f}, true, "No points lost"},
                      LostCase{"one of each",
                               {1, 1, 1.0f},
                               true,
                               "1 missed horn: -100 XP\n1 red signal run: -100 XP\n"
                               "1 s over the speed limit: -5 XP"},
                      LostCase{"several, part seconds dropped",
                               {3, 2, 12.7f},
                               true,
                               "3 missed horns: -300 XP\n2 red signals run: -200 XP\n"
                               "12 s over the speed limit: -60 XP"},
                      LostCase{"endless mode pays in coins and speed costs none",
                               {2, 1, 30.0f},
                               false,
                               "2 missed horns: -100 coins\n1 red signal run: -100 coins"},
                      LostCase{"endless mode, only too fast", {0, 0, 30.0f}, false, "No coins lost"}));

class ResultPopupsTest : public GameSceneFixture {
protected:
    void SetUp() override { StartScene(); }

    /// Clicks `button` and waits for the level to start again.
    void ExpectRestartAfterClicking(const std::string& button) {
        // Kept only to compare addresses. The restart replaces the manager, so this pointer must
        // not be used after the click.
        GamePlayManager* before = &gpm();
        ASSERT_TRUE(Click(button)) << button;
        // A level passes through this state as it starts, so reaching it shows a real restart and
        // not just a closed popup.
        ASSERT_TRUE(RunUntil([] { return GlobalVariables::mGameState == eGAME_STATE::InitialDelay; }, 1.0))
            << button << " led nowhere";
        EXPECT_NE(&gpm(), before) << button;
        EXPECT_EQ(engine::Time::timeScale(), 1.0f) << button;
        EXPECT_EQ(gpm().ShownPopups(), std::vector<std::string>{}) << button;
    }

public: // the ways to a popup, listed by the button table below
    // These are public because the table takes their addresses through ResultPopupsTest, which a
    // test class derived from it could not do with protected members.
    void FailByLeaving() {
        gpm().OnButtonClick(GamePlayManager::kBackCommand);
        // Waits out the half second before the exit popup freezes the game.
        RunFor(0.6);
        ASSERT_TRUE(Click("ExitExit"));
        RunFor(0.5);
        ASSERT_EQ(gpm().ShownPopups(), std::vector<std::string>{"LevelFailed"});
    }
    void Win() {
        gpm().Levels_LevelCompleted();
        RunFor(1.0);
        ASSERT_EQ(gpm().ShownPopups(), std::vector<std::string>{"LevelComplete"});
    }
    void Pause() {
        ASSERT_TRUE(Click("PauseButton"));
        // Longer than the 0.8 s in which the pause popup ignores its resume button.
        RunFor(1.0);
        ASSERT_EQ(gpm().ShownPopups(), std::vector<std::string>{"PausePopUp"});
    }
};

TEST_F(ResultPopupsTest, EveryWayOutOfAPopupRestartsTheLevelOrOpensItsMenuPage) {
    // Not a menu page, so it cannot be mistaken for one.
    constexpr int kRestart = -1;
    const struct {
        void (ResultPopupsTest::*open)();
        const char* button;
        int menuPage; // the page of "GameUI" the button leads to, or kRestart
    } cases[] = {
        {&ResultPopupsTest::FailByLeaving, "LF_Retry", kRestart},
        {&ResultPopupsTest::FailByLeaving, "LF_Home", 0},
        {&ResultPopupsTest::Win, "LC_Retry", kRestart},
        {&ResultPopupsTest::Win, "LC_Home", 0},
        {&ResultPopupsTest::Win, "LC_Next", 5},
        {&ResultPopupsTest::Pause, "PauseRetry", kRestart},
        {&ResultPopupsTest::Pause, "PauseHome", 0},
    };
    // These runs look at the result popups' own buttons: no rating offer comes over them.
    AdManager::M_Ad_Configs.RatingPopInLevels.clear();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // A row that went to the menu leaves that scene active. After a restart the level is
        // already loading, so it is not loaded twice.
        if (eng().activeSceneName() != "Game_levels") {
            eng().LoadScene("Game_levels");
        }
        // A restarted level is still in its opening, and the popups are opened from a run in play.
        ASSERT_TRUE(RunUntil([] { return GlobalVariables::mGameState == eGAME_STATE::GamePlay; }, 10.0));
        (this->*c.open)();
        if (c.menuPage == kRestart) {
            ExpectRestartAfterClicking(c.button);
            continue;
        }
        // Now that the menu scene is part of the build, home and next lead there.
        ASSERT_TRUE(Click(c.button));
        ASSERT_TRUE(RunUntil([&] { return eng().activeSceneName() == "GameUI"; }, 1.0)) << "led nowhere";
        // Gives the menu a frame before its page is read.
        Step();
        EXPECT_EQ(engine::Time::timeScale(), 1.0f);
        ASSERT_NE(UIHandler::Instance(), nullptr);
        EXPECT_EQ(UIHandler::Instance()->currentPage, c.menuPage);
    }
}

TEST_F(ResultPopupsTest, TheResultSaysWhatCostPoints) {
    gpm().OnResetHornBool(true);
    gpm().OnResetHornBool(false); // left the horn zone without sounding
    gpm().OnSignalBroke();
    // 4.5 s counts as 4 whole seconds, and 4 x 5 = 20 XP.
    gpm().secondsOverLimit = 4.5f;
    Win();
    RunFor(0.5); // the popup is filled half a second after it opens
    EXPECT_EQ(TextOf("LC_PointsLost"),
              "1 missed horn: -100 XP\n1 red signal run: -100 XP\n4 s over the speed limit: -20 XP");
}

TEST_F(ResultPopupsTest, TimeOverTheLimitCountsOnlyWhileDrivingTooFast) {
    SetSlider("Accelerometer", 1.0f);
    ASSERT_TRUE(RunUntil([&] { return train().m_fTrainSpeed > 8.0f; }, 30.0));
    EXPECT_EQ(gpm().secondsOverLimit, 0.0f) << "under the limit all the way";
    // The train is already faster than 8, so a limit of 5 puts it over at once.
    train().ResetSpeedLimiterValues(5);
    const float start = gpm().secondsOverLimit;
    RunFor(2.0);
    EXPECT_NEAR(gpm().secondsOverLimit - start, 2.0f, 0.05f);
    // Now the limit is far above the train's speed, so the count must stand still without going
    // back to zero.
    train().ResetSpeedLimiterValues(200);
    const float atLimitRaised = gpm().secondsOverLimit;
    RunFor(1.0);
    EXPECT_EQ(gpm().secondsOverLimit, atLimitRaised);
    FailByLeaving();
    // Looks for the phrase without its number: the count is only near 2 s, and 1.97 would be shown
    // as 1.
    EXPECT_NE(TextOf("LF_PointsLost").find("s over the speed limit"), std::string::npos)
        << TextOf("LF_PointsLost");
}

} // namespace
