// The pause popup's guard, the back key, and where the result popups' buttons lead, in the
// campaign scene.

#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/input/input.h"
#include "run/game_scene_fixture.h"
#include "run/run_policy.h"
#include "state/prefs.h"

using testing_support::GameSceneFixture;

namespace {

// Follows the ways out of a running level and checks what they leave behind: the game state, the
// time scale and the menu page index. Each test loads a level with StartLevel, then clicks a
// button, queues a back press or calls a manager directly. Frames are stepped before most checks,
// because a popup freezes the game only after a delay and the menu page is set a frame later than
// the click.
class NavigationTest : public GameSceneFixture {
protected:
    void StartLevel(int level) {
        StartScene(/*autopilot=*/false, level);
        // No exit tested here leads to page 9, so finding 9 later means that no page has been
        // chosen yet.
        GlobalVariables::iMenuEnableIndex = 9;
    }
    // The press is only queued, so frames have to be stepped after it.
    void PressBack() { eng().GetModule<engine::Input>()->QueueBack(); }
};

TEST_F(NavigationTest, PauseIgnoresResumeUntilItHasFrozenTheGame) {
    StartLevel(2);
    ASSERT_TRUE(Click("PauseButton"));
    // Counted from the click, the checks fall at 0.3 s and 0.5 s, inside the 0.8 s guard, and at
    // 0.9 s, just past it.
    RunFor(0.3);
    EXPECT_EQ(GlobalVariables::mGameState, eGAME_STATE::Station) << "the train is held during the guard";
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    ASSERT_TRUE(Click("PauseResume"));
    RunFor(0.2);
    EXPECT_TRUE(CanvasShown("PausePopUp")) << "a resume inside the 0.8 s is ignored";

    RunFor(0.4);
    EXPECT_EQ(GlobalVariables::mGameState, eGAME_STATE::Pause);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    // The back command has nothing to do on the pause popup.
    gpm().OnButtonClick(GamePlayManager::kBackCommand);
    // Both managers take button commands, so both must ignore this one.
    LevelEnabler::mee()->OnButtonClick(GamePlayManager::kBackCommand);
    Step(3);
    EXPECT_EQ(GlobalVariables::mGameState, eGAME_STATE::Pause);
    EXPECT_FALSE(CanvasShown("ExitCanvas"));

    ASSERT_TRUE(Click("PauseResume"));
    Step(3);
    EXPECT_EQ(GlobalVariables::mGameState, eGAME_STATE::GamePlay);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(CanvasShown("PausePopUp"));
    EXPECT_TRUE(CanvasShown("GamePlayUICanvas"));
}

TEST_F(NavigationTest, BackWhileDrivingAsksToLeaveAndFreezesHalfASecondLater) {
    StartLevel(2);
    PressBack();
    RunFor(0.2);
    EXPECT_EQ(GlobalVariables::mGameState, eGAME_STATE::ExitPopUp);
    // Set while the question is open and cleared again by playing on.
    EXPECT_TRUE(GamePlayManager::InPlayArea);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    // 0.2 + 0.4 = 0.6 s after the press, just past the half second.
    RunFor(0.4);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    PressBack(); // on the exit popup itself the back key only clicks
    Step(3);
    EXPECT_EQ(GlobalVariables::mGameState, eGAME_STATE::ExitPopUp);
    ASSERT_TRUE(Click("ExitPlayOn"));
    Step(3);
    EXPECT_EQ(GlobalVariables::mGameState, eGAME_STATE::GamePlay);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(GamePlayManager::InPlayArea);
}

TEST_F(NavigationTest, EveryWayOutResetsTimeAndNamesTheMenuPage) {
    struct Way {
        const char* what;
        bool race;
        void (GamePlayManager::*leave)();
        int page;
    };
    const Way ways[] = {
        {"home", false, &GamePlayManager::OnHomeClick, 0},
        {"next", false, &GamePlayManager::OnNextClick, 5},
        {"race page", false, &GamePlayManager::OnHomeworldClick, 4},
        {"retry in a race goes to the race page", true, &GamePlayManager::OnRetryClick, 4},
        {"next after a race goes to the race page", true, &GamePlayManager::OnNextClick, 4},
        {"home after a race goes home", true, &GamePlayManager::OnHomeClick, 0},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        // Each way leaves the level for the menu, so each starts a level of its own.
        game.reset();
        StartLevel(2);
        if (way.race) {
            // Chosen after the scene has loaded, so the campaign scene stays and only the kind of
            // run changes for the exit handlers.
            RunPolicy::Choose(eng(), RunKind::Race);
        }
        engine::Time::setTimeScale(0.0f); // as on a frozen popup
        (gpm().*way.leave)();
        // The time scale must be back at once, while the page follows after the frames stepped
        // below.
        EXPECT_EQ(engine::Time::timeScale(), 1.0f);
        EXPECT_EQ(GlobalVariables::iMenuEnableIndex, 9) << "the page is set a frame later";
        Step(2);
        EXPECT_EQ(GlobalVariables::iMenuEnableIndex, way.page);
        // A global flag outlives the scene, so it is cleared here to keep a race from carrying
        // over.
        GlobalVariables::isMultiPlayerMode = false;
    }
}

TEST_F(NavigationTest, NextAfterTheLastLevelOpensTheLevelPage) {
    // There is no level after this one, so Next has to fall back to the level page.
    StartLevel(GlobalVariables::iTotalLevels);
    gpm().Levels_LevelCompleted();
    RunFor(1.0);
    ASSERT_EQ(gpm().ShownPopups(), std::vector<std::string>{"LevelComplete"});
    ASSERT_TRUE(Click("LC_Next"));
    Step(3);
    EXPECT_EQ(GlobalVariables::iMenuEnableIndex, 5);
}

TEST_F(NavigationTest, SkippingAFailedLevelNeedsTheWholeVideo) {
    StartLevel(3);
    ads().videoSeconds = 0.5;
    const int unlockedBefore = prefs::Get(keys::TotalLevelsToUnlock);
    // Older toasts would break the check below that none has appeared.
    AdManager::ClearToasts();
    // The failed state is set by hand, so no run has to be lost first.
    GlobalVariables::mGameState = eGAME_STATE::LevelFailed;

    ads().rewardOutcome = engine::SimulatedAdNetwork::Outcome::Closed;
    LevelEnabler::mee()->OnButtonClick("SkipLevel");
    // Twice the length of the video, so a late reward would be noticed.
    RunFor(1.0);
    EXPECT_EQ(GlobalVariables::mGameState, eGAME_STATE::LevelFailed) << "closed early: still on the popup";
    EXPECT_EQ(GlobalVariables::iMenuEnableIndex, 9);
    EXPECT_EQ(prefs::Get(keys::TotalLevelsToUnlock), unlockedBefore);
    EXPECT_TRUE(AdManager::RecentToasts().empty());

    ads().rewardOutcome = engine::SimulatedAdNetwork::Outcome::Watched;
    LevelEnabler::mee()->OnButtonClick("SkipLevel");
    // Long enough for the 0.5 s video and the page change; the toast is looked for only after
    // another 0.3 s.
    RunFor(0.6);
    EXPECT_EQ(GlobalVariables::iMenuEnableIndex, 5);
    EXPECT_EQ(prefs::Get(keys::TotalLevelsToUnlock), 4) << "level 3 skipped unlocks level 4";
    RunFor(0.3);
    ASSERT_FALSE(AdManager::RecentToasts().empty());
    EXPECT_EQ(AdManager::RecentToasts().back(), "Level skipped");
}

} // namespace
