// What the start of a run takes from the kind of run: tutorial, campaign level or free mode.
// Small scenes built by hand, without the track.

#include "frontend/levelselection_new.h"
#include "run/game_play_manager.h"
#include "run/game_timer_handler.h"
#include "run/level_data.h"
#include "run/level_enabler.h"
#include "run/run_policy.h"
#include "state/global_variables.h"
#include "state/process_state.h"
#include "support/fixture.h"
#include "world/level_manager.h"
#include "world/pattern_manager.h"

using testing_support::EngineFixture;

namespace {

class RunKindsTest : public EngineFixture {};

// Each case builds the smallest scene that starts a timer, checks what the first frame set up,
// then lets two seconds pass to see whether the time really counts down.
TEST_F(RunKindsTest, TimerRunsFromTheLevelTableOrTheSectionTimesButNeverInTheTutorial) {
    struct Case {
        const char* what;
        int level;
        bool campaign;
        bool timerRuns;
        bool tutorial;
    };
    // Level 1 without the campaign flag is the tutorial; another level without the flag is free
    // mode.
    const Case cases[] = {
        {"tutorial", 1, false, false, true},
        {"campaign level", 3, true, true, false},
        {"free mode", 2, false, true, false},
    };
    levelselectionNew& page = levelselectionNew::mee();
    page.ChooseLevel(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The scene and the process state are emptied first, and everything the controllers read
        // when they start is set before the one frame that starts them.
        engine->Clear();
        ProcessState::ResetAll();
        levelManager::LevelMode = c.campaign;
        RunPolicy::Choose(*engine, c.campaign ? RunKind::Campaign : RunKind::Endless);
        levelManager::stationsreached = 0;
        levelManager::NumofStations = 3;
        PatternManager::nextPatternId = 1;
        auto* data = engine->CreateObject("LevelData")->AddComponent<LevelData>();
        data->mi_Level = c.level;
        // Index 1, the value given to nextPatternId, selects 75 in the runs that do not use the
        // level table.
        data->mf_TimeInSec = {90, 75};
        auto* timer = engine->CreateObject("Timer")->AddComponent<GameTimerHandler>();
        engine->CreateObject("LevelEnabler")->AddComponent<LevelEnabler>();
        auto* gpm = engine->CreateObject("GamePlayManager")->AddComponent<GamePlayManager>();
        Run(1);
        EXPECT_EQ(GlobalVariables::iCurrentLevel, c.level);
        EXPECT_EQ(timer->isTimmerUpdate, c.timerRuns);
        EXPECT_EQ(gpm->IsInstructionAvlaiable, c.tutorial);
        // The campaign time belongs to the level chosen on the page, 1, and not to the 3 held by
        // the level data. The tutorial also loads 75, but its timer stays still.
        const float expected = c.campaign ? static_cast<float>(page.TimeFor(1)) : 75.0f;
        EXPECT_EQ(timer->mf_LevelCompleteTimer, expected);

        // The opening views end: the tutorial starts at its camera step, other runs have none.
        gpm->StartGamePlayAfterInitialCameraPos();
        EXPECT_EQ(GlobalVariables::mGameState, eGAME_STATE::GamePlay);
        EXPECT_EQ(GlobalVariables::mInsState,
                  c.tutorial ? e_INSTRUCTION_STATE::CameraButton : e_INSTRUCTION_STATE::NoInstruction);
        RunFor(2.0);
        EXPECT_NEAR(timer->mf_LevelCompleteTimer, expected - (c.timerRuns ? 2.0f : 0.0f), 0.05f);
    }
    engine->Clear();
}

} // namespace
