// The countdown of a run: its last-seconds blink, the single failure of a campaign level, and the
// free-mode section timer that starts over instead of ending the run. Frames are stepped at a
// fixed 1/60 s, so every time below is exact to a frame.

#include "engine/ui/text.h"
#include "run/game_scene_fixture.h"
#include "run/game_timer_handler.h"
#include "run/run_policy.h"
#include "state/global_variables.h"
#include "support/fixture.h"
#include "world/level_manager.h"

using testing_support::EngineFixture;
using testing_support::GameSceneFixture;

using testing_support::kFrame;

namespace {

TEST(TimerFormat, ShowsWholeSecondsRoundedUpAsMinutesAndSeconds) {
    const struct {
        float seconds;
        const char* shown;
    } cases[] = {
        {90.2f, "01:31"}, {90.0f, "01:30"},   {0.01f, "00:01"}, {0.0f, "00:00"},
        {-0.5f, "00:00"}, {1600.0f, "26:40"}, {59.5f, "01:00"}, {6000.0f, "100:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GameTimerHandler::Format(c.seconds), c.shown) << c.seconds;
    }
}

/// A timer on its own text in a free-mode run, with no level-run controller in the scene.
class FreeModeTimerTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        levelManager::LevelMode = false;
        RunPolicy::Choose(*engine, RunKind::Endless);
        engine::GameObject* object = engine->CreateObject("Timer");
        text = object->AddComponent<engine::Text>();
        timer = object->AddComponent<GameTimerHandler>();
        Run(1);
        timer->BaseColor = {1, 1, 1, 1};
        timer->AlertColor = {1, 0, 0, 1};
        GlobalVariables::mGameState = eGAME_STATE::GamePlay;
    }
    engine::Text* text = nullptr;
    GameTimerHandler* timer = nullptr;
};

TEST_F(FreeModeTimerTest, RunningOutStartsOverAtTwentySixFortyAndNeverEndsTheRun) {
    timer->UpdateTime(2);
    timer->isTimmerUpdate = true;
    Run(1);
    EXPECT_EQ(text->color, timer->AlertColor) << "2 s left blinks at once";
    RunFor(2.5);
    EXPECT_EQ(GlobalVariables::mGameState, eGAME_STATE::GamePlay);
    EXPECT_TRUE(timer->isTimmerUpdate);
    EXPECT_NEAR(timer->mf_LevelCompleteTimer, 1599.5f, 0.05f);
    EXPECT_EQ(text->text, "26:40");
    EXPECT_FALSE(timer->isColorChange);
    EXPECT_EQ(text->color, timer->BaseColor) << "the blink ends with the restart";
}

TEST_F(FreeModeTimerTest, CountsOnlyInGamePlay) {
    timer->UpdateTime(30);
    timer->isTimmerUpdate = true;
    for (eGAME_STATE held : {eGAME_STATE::Pause, eGAME_STATE::Station, eGAME_STATE::Instruction,
                             eGAME_STATE::ExitPopUp, eGAME_STATE::Crash}) {
        GlobalVariables::mGameState = held;
        RunFor(1.0);
        EXPECT_EQ(timer->mf_LevelCompleteTimer, 30.0f) << static_cast<int>(held);
    }
    GlobalVariables::mGameState = eGAME_STATE::GamePlay;
    RunFor(1.5);
    EXPECT_NEAR(timer->mf_LevelCompleteTimer, 28.5f, 0.001f);
    EXPECT_EQ(text->text, "00:29");
}

/// The real campaign level 1 (240 s allowed).
class CampaignTimerTest : public GameSceneFixture {
protected:
    void SetUp() override { StartScene(); }
    GameTimerHandler& timer() { return *GameTimerHandler::Instance(); }
    glm::vec4 Colour() { return timer().gameObject().GetComponent<engine::Text>()->color; }
    /// Steps until the timer's colour changes; the seconds that took.
    double SecondsUntilTheColourChanges() {
        const glm::vec4 before = Colour();
        const double start = game->simSeconds();
        RunUntil([&] { return Colour() != before; }, 3.0);
        return game->simSeconds() - start;
    }
};

TEST_F(CampaignTimerTest, BlinksFromFiveSecondsAStepASecondStartingWithTheAlertColour) {
    timer().UpdateTime(7);
    // Up to the frame that takes the timer to 5 s, the text keeps its colour.
    RunUntil([&] { return timer().mf_LevelCompleteTimer - kFrame <= 5.0f; }, 3.0);
    EXPECT_EQ(Colour(), timer().BaseColor);
    EXPECT_FALSE(timer().isColorChange);
    Step();
    ASSERT_TRUE(timer().isColorChange);
    EXPECT_EQ(Colour(), timer().AlertColor) << "at 5.0 s the alert shows at once";
    for (const glm::vec4& next : {timer().BaseColor, timer().AlertColor, timer().BaseColor}) {
        EXPECT_NEAR(SecondsUntilTheColourChanges(), 1.0, 1.5 * kFrame);
        EXPECT_EQ(Colour(), next);
    }
    // Time given back mid-blink ends it.
    timer().UpdateTime(20);
    Step();
    EXPECT_FALSE(timer().isColorChange);
    EXPECT_EQ(Colour(), timer().BaseColor);
}

TEST_F(CampaignTimerTest, APausedLevelKeepsItsLastHalfSecond) {
    ASSERT_TRUE(Click("PauseButton"));
    ASSERT_TRUE(RunUntil([] { return GlobalVariables::mGameState == eGAME_STATE::Pause; }, 1.0));
    timer().mf_LevelCompleteTimer = 0.5f;
    RunFor(3.0);
    EXPECT_EQ(GlobalVariables::mGameState, eGAME_STATE::Pause);
    EXPECT_EQ(timer().mf_LevelCompleteTimer, 0.5f);
}

TEST_F(CampaignTimerTest, RunningOutFailsTheLevelOnceThenStopsAtZero) {
    timer().UpdateTime(1);
    const long long reportsBefore = AdManager::ReportCount();
    RunFor(1.0 + 2.0 * kFrame);
    EXPECT_EQ(GlobalVariables::mGameState, eGAME_STATE::LevelFailed);
    EXPECT_TRUE(gpm().mb_isTimeUp);
    EXPECT_FALSE(timer().isTimmerUpdate);
    EXPECT_EQ(TextOf("Timer"), "00:00");
    RunFor(1.5);
    EXPECT_EQ(TextOf("LF_Title"), "Time Out!");
    ASSERT_EQ(AdManager::ReportCount() - reportsBefore, 2) << "the failed page and the failure, once";
    EXPECT_EQ(AdManager::Reports().back(), "Lvl_Fail 1 0");

    // Even were the run to go on, the stopped countdown reports nothing more.
    GlobalVariables::mGameState = eGAME_STATE::GamePlay;
    RunFor(3.0);
    EXPECT_EQ(GlobalVariables::mGameState, eGAME_STATE::GamePlay);
    EXPECT_EQ(AdManager::ReportCount() - reportsBefore, 2);
    EXPECT_EQ(TextOf("Timer"), "00:00");
}

} // namespace
