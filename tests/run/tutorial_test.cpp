// The tutorial scene played through its controls: the instruction chain, the volumes that freeze
// the game, and leaving early.

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/input/input.h"
#include "run/game_scene_fixture.h"
#include "run/instruction_handler.h"
#include "state/prefs.h"

using testing_support::GameSceneFixture;

namespace {

using S = e_INSTRUCTION_STATE;

// SetUp starts the scene with the autopilot off, so each case has to work the controls itself: it
// acts through Tap, SetSlider or Press, lets some game time pass, and then reads the globals and
// the instruction panel.
class TutorialTest : public GameSceneFixture {
protected:
    void SetUp() override { StartScene(/*autopilot=*/false, 1, "TutorialMode"); }

    InstructionHandler& panel() { return *InstructionHandler::Instance(); }
    std::string Shown() { return TextOf("InstructionText"); }
    // The 0.1 s passes even when the click found nothing to press, so callers assert on the result
    // to notice a missed tap.
    bool Tap(const char* name) {
        const bool tapped = Click(name);
        RunFor(0.1);
        return tapped;
    }
    /// The chain up to the brake step, as a player goes through it.
    void WalkToBrake() {
        // The camera step needs the same button twice. ASSERT macros return without a value, so
        // this helper has to stay void.
        ASSERT_TRUE(Tap("CameraButton"));
        ASSERT_TRUE(Tap("CameraButton"));
        // Four OKs pass TimeForLevels, SpeedLimit, Speed and XpPoints; a step added to or taken
        // from that stretch changes this count.
        for (int i = 0; i < 4; ++i) {
            ASSERT_TRUE(Tap("InsOkButton"));
        }
        ASSERT_EQ(GlobalVariables::mInsState, S::Accelration);
        ASSERT_TRUE(SetSlider("Accelerometer", 1.0f));
        RunFor(0.1);
        ASSERT_EQ(GlobalVariables::mInsState, S::Break);
    }
};

TEST_F(TutorialTest, TheChainFollowsTheControlsAndOkToTheCompletePopup) {
    ASSERT_NE(InstructionHandler::Instance(), nullptr);
    EXPECT_EQ(GameTimerHandler::Instance()->isTimmerUpdate, false) << "no clock in the tutorial";

    // Each step: what the panel says, whether OK shows, and what moves the chain on.
    struct Step {
        S state;
        const char* text;
        bool ok;
        // Null in the last row: no tap ends that step, the throttle does, so the loop skips its
        // locked-throttle check and leaves the step open for the code after it.
        const char* press;
    };
    // The first two rows share one state, so only the text tells whether the first camera tap was
    // counted.
    const Step steps[] = {
        {S::CameraButton, "Tap this icon to change the Camera View.\n Touch and drag to change the angle.",
         false, "CameraButton"},
        {S::CameraButton, "Tap again to change the camera view.", false, "CameraButton"},
        {S::TimeForLevels, "Reach the Station in time and get 500 Coins.", true, "InsOkButton"},
        {S::SpeedLimit, "Watch out for the speed limit and drive \n responsibly.", true, "InsOkButton"},
        {S::Speed, "Monitor the speed of the train and stay\nwithin the speed limit.", true, "InsOkButton"},
        {S::XpPoints, "You can check distance Traveled here.", true, "InsOkButton"},
        {S::Accelration, "Drag this slider up to accelerate the train.", false, nullptr},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.text);
        EXPECT_EQ(GlobalVariables::mInsState, step.state);
        EXPECT_EQ(Shown(), step.text);
        EXPECT_TRUE(panel().PanelShown());
        EXPECT_EQ(panel().OkShown(), step.ok);
        // Pause is locked through the whole chain, and the throttle until its own step.
        ASSERT_TRUE(Tap("PauseButton"));
        // The tap itself lands, so the unchanged state is what shows the lock. Once the chain is
        // over, the same tap leads to Station, as the volumes test checks.
        EXPECT_EQ(GlobalVariables::mGameState, eGAME_STATE::GamePlay);
        if (step.press) {
            // The slider moves during a locked step, yet f_DiffInSpeed has to stay 0. It is put
            // back to 0 before the next tap so that the Accelration step begins with the throttle
            // down.
            ASSERT_TRUE(SetSlider("Accelerometer", 1.0f));
            RunFor(0.1);
            EXPECT_EQ(gpm().f_DiffInSpeed, 0.0f);
            ASSERT_TRUE(SetSlider("Accelerometer", 0.0f));
            RunFor(0.1);
            ASSERT_TRUE(Tap(step.press));
        }
    }
    // The two camera taps gave the driver's view and then the free view.
    EXPECT_EQ(GlobalVariables::mCameraMode, e_CAMERA_MODE::FreeHandView);

    // The step's threshold lies somewhere above 0.4 and no higher than 0.8; these two values pin
    // it no closer than that.
    ASSERT_TRUE(SetSlider("Accelerometer", 0.4f));
    RunFor(0.2);
    EXPECT_EQ(GlobalVariables::mInsState, S::Accelration) << "half throttle is not enough";
    ASSERT_TRUE(SetSlider("Accelerometer", 0.8f));
    RunFor(0.2);
    EXPECT_EQ(GlobalVariables::mInsState, S::Break);
    EXPECT_EQ(Shown(), "Touch and hold this button to stop the train.");
    EXPECT_FALSE(panel().OkShown()) << "the brake itself ends this step while driving";

    ASSERT_TRUE(Press("BrakeButton"));
    RunFor(0.2);
    EXPECT_EQ(GlobalVariables::mInsState, S::Horn);
    EXPECT_EQ(SliderValue("Accelerometer"), 0.0f);
    ASSERT_TRUE(Release("BrakeButton"));
    RunFor(0.1);
    EXPECT_EQ(Shown(), "Use this to blow the Horn at\nthe crossing and  earn 250 Coins.");
    EXPECT_TRUE(panel().OkShown());

    ASSERT_EQ(prefs::Get(keys::TutorialComplete), 0);
    ASSERT_TRUE(Tap("InsOkButton"));
    EXPECT_TRUE(gpm().isTutorialCompletePopUpShow);
    EXPECT_EQ(prefs::Get(keys::TutorialComplete), 1);
    EXPECT_EQ(GlobalVariables::mInsState, S::NoInstruction);
    EXPECT_FALSE(panel().PanelShown());
    EXPECT_TRUE(CanvasShown("TutorialComplete"));
    const auto wins = [] {
        const auto& reports = AdManager::Reports();
        return std::count_if(reports.begin(), reports.end(),
                             [](const std::string& r) { return r.rfind("Lvl_Win", 0) == 0; });
    };
    // The tap on OK already ran 0.1 s, so the first check falls at about 0.9 s and the second at
    // about 1.2 s, one on each side of the one-second delay. Comparing with the count taken here
    // keeps earlier reports out of it.
    const auto winsBefore = wins();
    RunFor(0.8);
    EXPECT_EQ(wins(), winsBefore) << "the win is reported a second later";
    RunFor(0.3);
    EXPECT_EQ(wins(), winsBefore + 1);

    // Behind the popup only its own button works: its backdrop covers the controls.
    EXPECT_FALSE(SetSlider("Accelerometer", 1.0f));
    // Any value other than 0 would do: it makes the 0 checked below proof that the press wrote it.
    GlobalVariables::iMenuEnableIndex = 9;
    ASSERT_TRUE(RunUntil([&] { return Click("TutorialContinue"); }, 2.0));
    RunFor(0.1);
    EXPECT_EQ(GlobalVariables::iMenuEnableIndex, 0);
}

TEST_F(TutorialTest, VolumesFreezeTheGameUntilOkAndEndTheChain) {
    // The helper leaves the throttle at 1.0 and nothing here brakes, so the train runs on into the
    // volumes.
    WalkToBrake();
    // Driving on instead of braking: the line's volumes come one after another.
    struct Volume {
        S state;
        const char* text;
        const char* close;
    };
    const Volume volumes[] = {
        {S::SpeedLimit, "Keep an eye on the speed always!", "InsOkButton"},
        {S::Horn, "Use this to blow the Horn at\nthe crossing and  earn 250 Coins.", "Halt"},
        {S::Break, "Touch and hold this button to stop the train.", "InsOkButton"},
    };
    for (const Volume& v : volumes) {
        SCOPED_TRACE(v.text);
        ASSERT_TRUE(
            RunUntil([&] { return GlobalVariables::mInsState == v.state && panel().PanelShown(); }, 90.0));
        EXPECT_EQ(Shown(), v.text);
        EXPECT_EQ(engine::Time::timeScale(), 1.0f) << "the freeze comes 0.2 s later";
        RunFor(0.25);
        EXPECT_EQ(GlobalVariables::mGameState, eGAME_STATE::Instruction);
        EXPECT_EQ(engine::Time::timeScale(), 0.0f);
        EXPECT_TRUE(panel().OkShown()) << "in a frozen instruction OK closes it, also at the brake step";
        // Step counts frames, so it goes on at time scale 0. The speed may be compared exactly, as
        // nothing should add to it in 30 frozen frames.
        const float speed = train().m_fTrainSpeed;
        Step(30);
        EXPECT_EQ(train().m_fTrainSpeed, speed);
        // Halt is not pressed on the screen here: its name goes straight to OnButtonClick, which
        // must close the instruction just as OK does.
        if (std::string(v.close) == "InsOkButton") {
            ASSERT_TRUE(Click("InsOkButton"));
            Step(3);
        } else {
            gpm().OnButtonClick(v.close);
        }
        EXPECT_EQ(GlobalVariables::mGameState, eGAME_STATE::GamePlay);
        EXPECT_EQ(engine::Time::timeScale(), 1.0f);
        EXPECT_EQ(GlobalVariables::mInsState, S::NoInstruction);
        EXPECT_FALSE(gpm().IsInstructionAvlaiable) << "a volume ends the chain: the controls are free";
        EXPECT_FALSE(panel().PanelShown());
    }
    // With the chain over, pause works again.
    ASSERT_TRUE(Tap("PauseButton"));
    EXPECT_EQ(GlobalVariables::mGameState, eGAME_STATE::Station);
}

TEST_F(TutorialTest, TheBackKeyLeavesTheTutorialEarlyWithoutMarkingItDone) {
    // One tap puts the chain part way along, so the early exit happens with the instructions still
    // unfinished.
    ASSERT_TRUE(Tap("CameraButton"));
    eng().GetModule<engine::Input>()->QueueBack();
    RunFor(0.6);
    EXPECT_EQ(GlobalVariables::mGameState, eGAME_STATE::ExitPopUp);
    EXPECT_TRUE(CanvasShown("ExitCanvas"));
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    ASSERT_TRUE(Click("ExitExit"));
    RunFor(0.5);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(gpm().ShownPopups(), std::vector<std::string>{"LevelFailed"});
    GlobalVariables::iMenuEnableIndex = 9;
    ASSERT_TRUE(Click("LF_Home"));
    RunFor(0.1);
    EXPECT_EQ(GlobalVariables::iMenuEnableIndex, 0);
    EXPECT_EQ(prefs::Get(keys::TutorialComplete), 0);
}

} // namespace
