// Button commands by state through both entry points, and the brake and reverse buttons, in the
// real campaign scene.

#include <functional>

#include "engine/core/clock.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/image.h"
#include "run/game_scene_fixture.h"
#include "state/prefs.h"

using testing_support::GameSceneFixture;

namespace {

// Checks which button commands take effect in which game state. A table test sends each command as
// a string to one of two OnButtonClick handlers, while the later tests press the real buttons and
// move the real slider, so input handling is covered too. The scene is started once per test, and
// game state sits largely in statics and singletons. The table therefore restores plain driving
// before each row, whereas the button tests build on the state their own earlier steps left
// behind.
class CommandsTest : public GameSceneFixture {
protected:
    // The scene runs with StartScene's defaults; a test that needs speed or a horn zone sets it up
    // itself.
    void SetUp() override { StartScene(); }

    /// Back to plain driving between the rows of a table.
    void ResetToDriving() {
        // Cancelled first, so that a delayed call left by one row cannot change the state the next
        // row has just set up.
        gpm().CancelInvoke();
        // The pause rows leave time stopped at 0, which would carry over into the next row's run.
        engine::Time::setTimeScale(1.0f);
        GlobalVariables::mGameState = eGAME_STATE::GamePlay;
        GlobalVariables::mInsState = e_INSTRUCTION_STATE::NoInstruction;
        // 9 is a marker for "no menu chosen". The rows expect 0, 4 or 5 when a command leads out
        // of the level, and 9 when it must have been ignored.
        GlobalVariables::iMenuEnableIndex = 9;
        gpm().IsInstructionAvlaiable = false;
        gpm().isTutorialCompletePopUpShow = false;
        gpm().isLightsOn = false;
        gpm().mb_HornEnabled = false;
        gpm().hornsSounded = 0;
        gpm().levelCrashed = false;
        // The first free-coins row checks after 0.1 s and leaves this false; the row expecting the
        // controller to ignore FreeCoins needs it true beforehand.
        LevelEnabler::mee()->dollerbutonactive = true;
        // The skip rows read the newest toast or expect none at all, so a toast from an earlier
        // row would mislead them.
        AdManager::ClearToasts();
        // The share rows tell handled from ignored by 1 against 0, so the value must start at 0.
        prefs::SetInt(keys::DoneWithSharing, 0);
    }
};

// Selects the handler that receives the command: Controller goes to gpm().OnButtonClick, Enabler
// to LevelEnabler's. The two accept different commands, and sometimes treat the same command
// differently.
enum class Entry { Controller, Enabler };

// Many rows come in pairs that send one command to both handlers, or send it in two states, so an
// accepted command is set against an ignored one. A new row should change only what ResetToDriving
// or the loop restores, or it will leak into the rows after it.
TEST_F(CommandsTest, EachStateHandlesOnlyItsCommandsOnEitherEntryPoint) {
    struct Row {
        const char* what;
        std::function<void()> setUp;
        Entry entry;
        std::string command;
        // With 0.0 no frame runs before the check, so such a row also demands that the command act
        // within the call itself.
        double wait; // seconds run after the command
        std::function<void()> check;
    };
    const std::string back = GamePlayManager::kBackCommand;
    // Returns a closure to be used as a row's setUp, so nothing changes until the row runs. The
    // step is captured by value because the closure outlives this call. The game state stays
    // GamePlay, as the reset left it.
    auto tutorialAt = [this](e_INSTRUCTION_STATE step) {
        return [this, step] {
            gpm().IsInstructionAvlaiable = true;
            GlobalVariables::mInsState = step;
        };
    };
    auto state = [] {
        return GlobalVariables::mGameState;
    };
    // Unlike tutorialAt this acts at once, so rows wrap it in a lambda; called directly while the
    // table is built, it would run before the first row. It sets only the state and opens no
    // popup.
    auto atResult = [](eGAME_STATE result) {
        GlobalVariables::mGameState = result;
    };
    // Writes the preference's starting value so that the Sound command can be seen to flip it:
    // from 0 it must end up set, from 1 unset.
    auto pauseWithSound = [](bool on) {
        GlobalVariables::mGameState = eGAME_STATE::Pause;
        prefs::SetInt(keys::CheckForSounds, on ? 1 : 0);
    };
    // The lambdas hold references to the helpers above, which is sound because the rows are used
    // up before this function returns.
    const std::vector<Row> rows = {
        {"lights on the controller", [] {}, Entry::Controller, "Light", 0.1,
         [&] {
             EXPECT_TRUE(gpm().isLightsOn);
             // Checks the train as well as the manager's flag, so a command that only flipped the
             // flag would fail.
             EXPECT_TRUE(train().lightsOn());
         }},
        {"lights are not the enabler's", [] {}, Entry::Enabler, "Light", 0.1,
         [&] {
             EXPECT_FALSE(gpm().isLightsOn);
         }},
        {"pause from the controller", [] {}, Entry::Controller, "PauseButton", 1.0,
         [&] {
             EXPECT_EQ(state(), eGAME_STATE::Pause);
             EXPECT_EQ(engine::Time::timeScale(), 0.0f);
         }},
        {"pause from the enabler", [] {}, Entry::Enabler, "PauseButton", 1.0,
         [&] {
             EXPECT_EQ(state(), eGAME_STATE::Pause);
         }},
        {"no pause in the tutorial", tutorialAt(e_INSTRUCTION_STATE::CameraButton), Entry::Controller,
         "PauseButton", 1.0,
         [&] {
             // The wait is the same full second as in the rows where pause works, so a pause that
             // merely came late would be caught here too.
             EXPECT_EQ(state(), eGAME_STATE::GamePlay);
         }},
        {"resume from the pause popup",
         [] {
             // Both halves of a pause are set by hand, so the row depends on Resume alone and not
             // on PauseButton working.
             GlobalVariables::mGameState = eGAME_STATE::Pause;
             engine::Time::setTimeScale(0.0f);
         },
         Entry::Enabler, "Resume", 0.1,
         [&] {
             EXPECT_EQ(state(), eGAME_STATE::GamePlay);
             EXPECT_EQ(engine::Time::timeScale(), 1.0f);
         }},
        {"back key from the controller", [] {}, Entry::Controller, back, 0.1,
         [&] {
             EXPECT_EQ(state(), eGAME_STATE::ExitPopUp);
         }},
        {"back key ignored by the controller in the tutorial", tutorialAt(e_INSTRUCTION_STATE::CameraButton),
         Entry::Controller, back, 0.1,
         [&] {
             EXPECT_EQ(state(), eGAME_STATE::GamePlay);
         }},
        {"back key taken by the enabler in the tutorial", tutorialAt(e_INSTRUCTION_STATE::CameraButton),
         Entry::Enabler, back, 0.1,
         [&] {
             // Same state and command as the row before, with the opposite result: the tutorial
             // holds back the controller's back key but not the enabler's.
             EXPECT_EQ(state(), eGAME_STATE::ExitPopUp);
         }},
        {"free coins on the enabler", [] {}, Entry::Enabler, "FreeCoins", 0.1,
         [&] {
             // Looks 0.1 s after the press, while the button is still withdrawn; the next row
             // looks again once its 30 s have passed.
             EXPECT_FALSE(LevelEnabler::mee()->dollerbutonactive);
         }},
        {"free coins come back after 30 s", [] {}, Entry::Enabler, "FreeCoins", 30.5,
         [&] {
             EXPECT_TRUE(LevelEnabler::mee()->dollerbutonactive);
         }},
        {"free coins are not the controller's", [] {}, Entry::Controller, "FreeCoins", 0.1,
         [&] {
             EXPECT_TRUE(LevelEnabler::mee()->dollerbutonactive);
         }},
        {"halt closes an instruction",
         [] {
             // This is an instruction shown during ordinary play: IsInstructionAvlaiable stays
             // false from the reset, so the tutorial's step order plays no part.
             GlobalVariables::mGameState = eGAME_STATE::Instruction;
             GlobalVariables::mInsState = e_INSTRUCTION_STATE::SpeedLimit;
             engine::Time::setTimeScale(0.0f);
         },
         Entry::Controller, "Halt", 0.1,
         [&] {
             EXPECT_EQ(state(), eGAME_STATE::GamePlay);
             EXPECT_EQ(engine::Time::timeScale(), 1.0f);
             // The instruction itself must be cleared too, not just the state and the time scale.
             EXPECT_EQ(GlobalVariables::mInsState, e_INSTRUCTION_STATE::NoInstruction);
         }},
        {"ok closes an instruction on the enabler",
         [] {
             GlobalVariables::mGameState = eGAME_STATE::Instruction;
             engine::Time::setTimeScale(0.0f);
         },
         Entry::Enabler, "InsOkButton", 0.1,
         [&] {
             EXPECT_EQ(state(), eGAME_STATE::GamePlay);
         }},
        {"ok advances speed to points", tutorialAt(e_INSTRUCTION_STATE::Speed), Entry::Enabler, "InsOkButton",
         0.1,
         [&] {
             // During the tutorial, OK moves on to the following step instead of clearing it as it
             // does for a single instruction.
             EXPECT_EQ(GlobalVariables::mInsState, e_INSTRUCTION_STATE::XpPoints);
         }},
        {"ok advances time to the limit", tutorialAt(e_INSTRUCTION_STATE::TimeForLevels), Entry::Controller,
         "InsOkButton", 0.1,
         [&] {
             EXPECT_EQ(GlobalVariables::mInsState, e_INSTRUCTION_STATE::SpeedLimit);
         }},
        {"ok at the horn step completes the tutorial", tutorialAt(e_INSTRUCTION_STATE::Horn),
         Entry::Controller, "InsOkButton", 0.1,
         [&] {
             EXPECT_TRUE(gpm().isTutorialCompletePopUpShow);
         }},
        {"the enabler's ok does nothing at the horn step", tutorialAt(e_INSTRUCTION_STATE::Horn),
         Entry::Enabler, "InsOkButton", 0.1,
         [&] {
             EXPECT_FALSE(gpm().isTutorialCompletePopUpShow);
             // The step must stay put as well, which rules out the enabler moving the tutorial on
             // without showing the popup.
             EXPECT_EQ(GlobalVariables::mInsState, e_INSTRUCTION_STATE::Horn);
         }},
        {"tutorial-complete popup blocks the controller",
         [&] {
             gpm().isTutorialCompletePopUpShow = true;
             // The horn is armed so that the popup is the only thing left to stop it; unarmed, a
             // count of 0 would prove nothing.
             gpm().mb_HornEnabled = true;
         },
         Entry::Controller, "Horn", 0.1,
         [&] {
             EXPECT_EQ(gpm().hornsSounded, 0);
         }},
        {"tutorial-complete popup blocks the enabler but for continue",
         [&] {
             gpm().isTutorialCompletePopUpShow = true;
             gpm().mb_HornEnabled = true;
         },
         Entry::Enabler, "Horn", 0.1,
         [&] {
             EXPECT_EQ(gpm().hornsSounded, 0);
         }},
        {"continue after the tutorial goes home", [&] { gpm().isTutorialCompletePopUpShow = true; },
         Entry::Enabler, "tutorialContinue", 0.1,
         [&] {
             EXPECT_EQ(GlobalVariables::iMenuEnableIndex, 0);
         }},
        {"horn outside the tutorial", [&] { gpm().mb_HornEnabled = true; }, Entry::Enabler, "Horn", 0.1,
         [&] {
             EXPECT_EQ(gpm().hornsSounded, 1);
         }},
        {"horn waits for its tutorial step",
         [&] {
             // The second pair of parentheses runs the returned closure right away, since this row
             // has to arm the horn as well.
             tutorialAt(e_INSTRUCTION_STATE::Speed)();
             gpm().mb_HornEnabled = true;
         },
         Entry::Controller, "Horn", 0.1,
         [&] {
             // The horn is armed but the tutorial stands at Speed, so it must stay silent. Outside
             // the tutorial, the row before gets a count of 1 from an armed horn.
             EXPECT_EQ(gpm().hornsSounded, 0);
         }},
        {"crash video is not the enabler's", [] {}, Entry::Enabler, "ReverseBtn", 0.1,
         [&] {
             EXPECT_EQ(ads().videosShown(), 0);
         }},
        {"home from the opening views is the enabler's",
         [] { GlobalVariables::mGameState = eGAME_STATE::InitialDelay; }, Entry::Controller, "homegg", 0.0,
         [&] {
             EXPECT_EQ(GlobalVariables::iMenuEnableIndex, 9);
         }},
        {"home from the opening views", [] { GlobalVariables::mGameState = eGAME_STATE::InitialDelay; },
         Entry::Enabler, "homegg", 0.0,
         [&] {
             EXPECT_EQ(GlobalVariables::iMenuEnableIndex, 4);
         }},
        {"camera command outside its state", [] { GlobalVariables::mGameState = eGAME_STATE::Station; },
         Entry::Controller, "CameraButton", 0.0,
         [&] {
             // The loop sets the view to 0 before each row, so 0 here means the command left it
             // alone.
             EXPECT_EQ(gpm().iCameraCurrentView, 0);
         }},
        {"exit from the exit popup fails the run",
         [] { GlobalVariables::mGameState = eGAME_STATE::ExitPopUp; }, Entry::Controller, "Exit", 0.1,
         [&] {
             EXPECT_EQ(state(), eGAME_STATE::LevelFailed);
             EXPECT_TRUE(CanvasShown("LevelFailed"));
         }},
        {"exit from the exit popup on the enabler",
         [] { GlobalVariables::mGameState = eGAME_STATE::ExitPopUp; }, Entry::Enabler, "Exit", 0.1,
         [&] {
             EXPECT_EQ(state(), eGAME_STATE::LevelFailed);
         }},
        {"play on closes the exit popup", [&] { gpm().OnShowExitPopUp(eGAME_STATE::GamePlay); },
         Entry::Enabler, "PlayOn", 1.0,
         [&] {
             EXPECT_EQ(state(), eGAME_STATE::GamePlay);
             EXPECT_EQ(engine::Time::timeScale(), 1.0f);
             // This row opens the popup through OnShowExitPopUp instead of just setting the state,
             // so there is a canvas for PlayOn to close.
             EXPECT_FALSE(CanvasShown("ExitCanvas"));
         }},
        {"sound from the pause popup", [&] { pauseWithSound(false); }, Entry::Enabler, "Sound", 0.0,
         [&] {
             EXPECT_TRUE(prefs::IsSet(keys::CheckForSounds));
         }},
        {"sound from the pause popup, back on", [&] { pauseWithSound(true); }, Entry::Controller, "Sound",
         0.0,
         [&] {
             EXPECT_FALSE(prefs::IsSet(keys::CheckForSounds));
         }},
        {"share on the complete popup", [&] { atResult(eGAME_STATE::LevelComplete); }, Entry::Controller,
         "Share", 0.0,
         [&] {
             EXPECT_EQ(prefs::Get(keys::DoneWithSharing), 1);
         }},
        {"share is not the enabler's", [&] { atResult(eGAME_STATE::LevelComplete); }, Entry::Enabler, "Share",
         0.0,
         [&] {
             EXPECT_EQ(prefs::Get(keys::DoneWithSharing), 0);
         }},
        {"next level from the complete popup", [&] { atResult(eGAME_STATE::LevelComplete); }, Entry::Enabler,
         "NextLevel", 0.1,
         [&] {
             EXPECT_EQ(GlobalVariables::iMenuEnableIndex, 5);
         }},
        {"next level is not the controller's", [&] { atResult(eGAME_STATE::LevelComplete); },
         Entry::Controller, "NextLevel", 0.1,
         [&] {
             EXPECT_EQ(GlobalVariables::iMenuEnableIndex, 9);
         }},
        {"home from the failed popup on the enabler", [&] { atResult(eGAME_STATE::LevelFailed); },
         Entry::Enabler, "Home", 0.1,
         [&] {
             EXPECT_EQ(GlobalVariables::iMenuEnableIndex, 0);
         }},
        {"home behind the tutorial-complete popup is blocked on the enabler too",
         [&] {
             atResult(eGAME_STATE::LevelFailed);
             // The state alone would let Home through, as the row before shows with 0; the popup
             // flag is the one difference, and the marker 9 must survive.
             gpm().isTutorialCompletePopUpShow = true;
         },
         Entry::Enabler, "Home", 0.1,
         [&] {
             EXPECT_EQ(GlobalVariables::iMenuEnableIndex, 9);
         }},
        {"skipping a level is the enabler's own, even behind the tutorial-complete popup",
         [&] {
             atResult(eGAME_STATE::LevelFailed);
             gpm().isTutorialCompletePopUpShow = true;
             // A 0.2 s video fits within the row's 0.6 s wait, leaving time for the reward to
             // arrive before the check.
             ads().videoSeconds = 0.2; // the skip pays through a reward video watched to the end
         },
         Entry::Enabler, "SkipLevel", 0.6,
         [&] {
             // Must come before back(), which may not be called on an empty list. The assertion
             // leaves only this lambda, so the loop carries on with the next row.
             ASSERT_FALSE(AdManager::RecentToasts().empty());
             EXPECT_EQ(AdManager::RecentToasts().back(), "Level skipped");
         }},
        {"skipping a level is not the controller's", [&] { atResult(eGAME_STATE::LevelFailed); },
         Entry::Controller, "SkipLevel", 0.0,
         [&] {
             EXPECT_TRUE(AdManager::RecentToasts().empty());
         }},
        {"driving on from the failed popup", [&] { atResult(eGAME_STATE::LevelFailed); }, Entry::Controller,
         "ReverseBtn", 0.0,
         [&] {
             // With a wait of 0.0 the state must change during the call, before any frame runs.
             EXPECT_EQ(state(), eGAME_STATE::GamePlay);
         }},
        {"driving on from the failed popup is not the enabler's", [&] { atResult(eGAME_STATE::LevelFailed); },
         Entry::Enabler, "ReverseBtn", 0.0,
         [&] {
             EXPECT_EQ(state(), eGAME_STATE::LevelFailed);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Comes before setUp, which would otherwise have its changes wiped, and clears up after
        // the previous row whether it passed or failed.
        ResetToDriving();
        gpm().iCameraCurrentView = 0;
        row.setUp();
        if (row.entry == Entry::Controller) {
            gpm().OnButtonClick(row.command);
        } else {
            LevelEnabler::mee()->OnButtonClick(row.command);
        }
        if (row.wait > 0.0) {
            RunFor(row.wait);
        }
        // Runs before the extra Step below, because a pending scene load would replace the level
        // objects that the checks read.
        row.check();
        // The ways home now lead to the menu scene (a load that happens at the end of the next
        // frame): back to the level for the next row.
        Step();
        if (eng().activeSceneName() != "Game_levels") {
            eng().LoadScene("Game_levels");
            Step();
            // A freshly loaded level does not start out in GamePlay, so the next row must wait for
            // it. If it fails to get there in 10 s the whole test stops, as the remaining rows
            // would run in the wrong state.
            ASSERT_TRUE(RunUntil(
                [] {
                    // The instance is tested for null before the state is read, so a stale
                    // GamePlay value cannot end the wait before the new manager exists.
                    return GamePlayManager::Instance() &&
                           GlobalVariables::mGameState == eGAME_STATE::GamePlay;
                },
                10.0));
        }
    }
    // Statics such as the menu index and the time scale outlive this test, so the last row's
    // leftovers are cleared for whichever test runs next.
    ResetToDriving();
}

// Brake and reverse, pressed as a finger would -------------------------------------------------------

TEST_F(CommandsTest, BrakeHoldsWhilePressedAndIsIgnoredOutsideDrivingAfterACrashOrAtAnotherTutorialStep) {
    ASSERT_TRUE(SetSlider("Accelerometer", 0.7f));
    Step(3);
    // Confirms that the slider's value has reached the manager; without a nonzero start, the zero
    // expected under braking would prove nothing.
    ASSERT_NEAR(gpm().f_DiffInSpeed, 0.7f, 1e-4f);

    ASSERT_TRUE(Press("BrakeButton"));
    Step(2);
    EXPECT_TRUE(gpm().mb_IsBreak);
    EXPECT_EQ(SliderValue("Accelerometer"), 0.0f);
    EXPECT_EQ(gpm().f_DiffInSpeed, 0.0f);
    ASSERT_TRUE(Release("BrakeButton"));
    Step(2);
    EXPECT_FALSE(gpm().mb_IsBreak);

    struct Case {
        const char* what;
        std::function<void()> setUp;
    };
    const Case ignored[] = {
        {"in a station",
         [] {
             GlobalVariables::mGameState = eGAME_STATE::Station;
         }},
        {"after a crash",
         [&] {
             gpm().levelCrashed = true;
         }},
        {"at the tutorial's camera step",
         [&] {
             gpm().IsInstructionAvlaiable = true;
             GlobalVariables::mInsState = e_INSTRUCTION_STATE::CameraButton;
         }},
    };
    for (const Case& c : ignored) {
        SCOPED_TRACE(c.what);
        // Set afresh in each round and before the case's setUp, since the brake has zeroed the
        // slider and the throttle should be applied while still driving normally.
        ASSERT_TRUE(SetSlider("Accelerometer", 0.7f));
        Step(3);
        c.setUp();
        ASSERT_TRUE(Press("BrakeButton"));
        Step(2);
        EXPECT_FALSE(gpm().mb_IsBreak);
        // The throttle must keep its 0.7 too: an ignored press may neither brake nor zero the
        // slider.
        EXPECT_NEAR(SliderValue("Accelerometer"), 0.7f, 1e-4f);
        ASSERT_TRUE(Release("BrakeButton"));
        Step(2);
        // Undoes the changes of all three cases at once, whichever of them ran, so the next round
        // starts from plain driving.
        GlobalVariables::mGameState = eGAME_STATE::GamePlay;
        gpm().levelCrashed = false;
        gpm().IsInstructionAvlaiable = false;
        GlobalVariables::mInsState = e_INSTRUCTION_STATE::NoInstruction;
    }

    // At the tutorial's brake step the brake moves the tutorial on to the horn.
    gpm().IsInstructionAvlaiable = true;
    GlobalVariables::mInsState = e_INSTRUCTION_STATE::Break;
    ASSERT_TRUE(Press("BrakeButton"));
    Step(2);
    EXPECT_TRUE(gpm().mb_IsBreak);
    // Read while the button is still down, so the step has to advance on the press, not on the
    // release.
    EXPECT_EQ(GlobalVariables::mInsState, e_INSTRUCTION_STATE::Horn);
    EXPECT_EQ(SliderValue("Accelerometer"), 0.0f);
    ASSERT_TRUE(Release("BrakeButton"));
    Step(2);
}

// The stages form a chain: direction goes from 1 (dead press) to -1 and back to 1, so each stage
// relies on the one before and they cannot be reordered.
TEST_F(CommandsTest, ReverseFlipsDirectionOnlyWhileTheTimerRunsAndBrakesHalfASecondOnTheWayBack) {
    auto* face = eng().Find("ReverseButton")->GetComponentInChildren<engine::Image>();
    ASSERT_NE(face, nullptr);
    // The indicator is inactive, so it is reached through the button rather than by name.
    engine::GameObject* indicator =
        eng().Find("ReverseButton")->GetComponent<TrainBreakScript>()->reverseIndication.get();
    ASSERT_NE(indicator, nullptr);
    EXPECT_FALSE(indicator->activeSelf());
    EXPECT_EQ(face->sprite, "reverse_off");

    // A stopped timer (as on the tutorial level) makes the button dead.
    GameTimerHandler::Instance()->isTimmerUpdate = false;
    ASSERT_TRUE(Press("ReverseButton"));
    Step(2);
    EXPECT_EQ(LevelEnabler::TrainDirection, 1);
    EXPECT_FALSE(gpm().mb_IsBreak);
    ASSERT_TRUE(Release("ReverseButton"));
    Step(2);
    // Restored before the next press, which would otherwise be just as dead.
    GameTimerHandler::Instance()->isTimmerUpdate = true;

    // Into reverse: full throttle on the slider, braking while held, the indicator shown.
    ASSERT_TRUE(Press("ReverseButton"));
    Step(2);
    EXPECT_EQ(LevelEnabler::TrainDirection, -1);
    EXPECT_TRUE(gpm().mb_IsBreak);
    // The opposite of the brake button, which drops the slider to 0 while it holds the train.
    EXPECT_EQ(SliderValue("Accelerometer"), 1.0f);
    EXPECT_EQ(face->sprite, "reverse_on");
    EXPECT_TRUE(indicator->activeSelf());
    ASSERT_TRUE(Release("ReverseButton"));
    Step(2);
    EXPECT_FALSE(gpm().mb_IsBreak);
    // Standing still while reversing: the speedometer says R0 and the reversal is done.
    EXPECT_EQ(TextOf("SpeedText"), "R0");
    EXPECT_TRUE(LevelEnabler::ReverseDone);

    // Back to forward: a brake that a quick release cannot lift, then pickup after 0.5 s.
    ASSERT_TRUE(Press("ReverseButton"));
    Step(2);
    EXPECT_EQ(LevelEnabler::TrainDirection, 1);
    EXPECT_TRUE(TrainBreakScript::waitForbreak);
    EXPECT_TRUE(gpm().mb_IsBreak);
    // The slider waits at 0.1 during the forced brake and goes to 1.0 only once that brake lifts.
    EXPECT_NEAR(SliderValue("Accelerometer"), 0.1f, 1e-5f);
    EXPECT_EQ(face->sprite, "reverse_off");
    EXPECT_FALSE(indicator->activeSelf());
    ASSERT_TRUE(Release("ReverseButton"));
    Step(2);
    EXPECT_TRUE(gpm().mb_IsBreak) << "released within 0.5 s, the brake must hold";
    // Together with the few frames already stepped, this carries the total just past the half
    // second counted from the press.
    RunFor(0.5);
    EXPECT_FALSE(gpm().mb_IsBreak);
    EXPECT_FALSE(TrainBreakScript::waitForbreak);
    EXPECT_EQ(SliderValue("Accelerometer"), 1.0f);
}

} // namespace

namespace {

TEST_F(CommandsTest, HornButtonHeldThroughAZoneEarnsOneRewardAndNothingOutsideOne) {
    // Points are compared with this starting value, so the test does not depend on what the level
    // begins with.
    const int xp = gpm().mi_XPPoint;
    ASSERT_TRUE(Press("HornButton"));
    Step(5);
    EXPECT_EQ(gpm().hornsSounded, 0) << "no zone, no reward";
    gpm().OnResetHornBool(true); // the engine enters a horn zone with the horn held down
    // Thirty frames with the horn held must still give one reward of 250, not 30 × 250 = 7500.
    Step(30);
    EXPECT_EQ(gpm().hornsSounded, 1);
    EXPECT_EQ(gpm().mi_XPPoint, xp + 250);
    // The zone is disarmed once the horn has sounded, which is why holding the button on earns
    // nothing more.
    EXPECT_FALSE(gpm().mb_HornEnabled);
    ASSERT_TRUE(Release("HornButton"));
    Step(2);
    gpm().OnResetHornBool(false); // leaving the zone after sounding costs nothing
    EXPECT_EQ(gpm().hornsMissed, 0);
    EXPECT_EQ(gpm().mi_XPPoint, xp + 250);
}

} // namespace

namespace {

// Covers reversing at speed, where the test above reverses a standing train: first the roll
// forward must die away, then the train backs up.
TEST_F(CommandsTest, ReverseWhileRollingBrakesTheTrainToRestThenCreepsItBackwards) {
    auto enginePosition = [&] {
        return train()._EngineRigidBody->transform().position();
    };
    ASSERT_TRUE(SetSlider("Accelerometer", 1.0f));
    const glm::vec3 start = enginePosition();
    // Gets the train properly rolling first, so that coming to rest is a real change; it also
    // ensures the train has moved, without which the direction below could not be normalized.
    ASSERT_TRUE(RunUntil([&] { return train().m_fTrainSpeed >= 12.0f; }, 40.0));
    // A unit vector for the way the train was heading, so that the later dot product gives the
    // signed distance along it.
    const glm::vec3 ahead = glm::normalize(enginePosition() - start);

    // A click presses and releases, so the brake is not held down and the reversal itself has to
    // bring the train to rest.
    ASSERT_TRUE(Click("ReverseButton"));
    Step(2);
    ASSERT_EQ(LevelEnabler::TrainDirection, -1);
    EXPECT_EQ(TextOf("SpeedText").substr(0, 1), "R");
    ASSERT_TRUE(RunUntil([] { return LevelEnabler::ReverseDone; }, 30.0))
        << "the reversing train never came to rest";
    EXPECT_EQ(TextOf("SpeedText"), "R0");
    const glm::vec3 rest = enginePosition();

    // Backing: slowly, the wrong way along the line.
    int fastest = 0;
    // Steps one frame at a time so that the peak speed is sampled on each of the 480 frames, not
    // just at the end.
    for (int i = 0; i < 8 * 60; ++i) {
        Step();
        // The cast drops the fraction, so 6.9 counts as 6: the limit below allows speeds up to but
        // not including 7.
        fastest = std::max(fastest, static_cast<int>(train().m_fTrainSpeed));
    }
    // Negative means backwards: the train must have moved more than one unit behind its resting
    // point, which rules out mere jitter.
    EXPECT_LT(glm::dot(enginePosition() - rest, ahead), -1.0f);
    // Requires a speed of at least 1 at some point, so a train that never moved cannot satisfy the
    // upper limit by standing still.
    EXPECT_GT(fastest, 0);
    EXPECT_LE(fastest, 6) << "a reversing train only creeps";
}

} // namespace
