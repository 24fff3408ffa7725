// The start of a campaign run in the real scene, the throttle, the branch slider, the
// speedometer and the camera button.

#include <cmath>

#include "engine/physics/collider.h"
#include "engine/ui/canvas.h"
#include "frontend/levelselection_new.h"
#include "run/game_scene_fixture.h"
#include "world/level_manager.h"
#include "world/track_change_handler.h"

using testing_support::GameSceneFixture;

namespace {

class RunSetupTest : public GameSceneFixture {
protected:
    // The scene is started again for each test, so the table-driven tests only have to undo what
    // their own rows change.
    void SetUp() override { StartScene(); }
};

TEST_F(RunSetupTest, RunStartsWithPopupsHiddenTimerFromTheLevelAndNoStopsReached) {
    for (const char* popup : {"LevelComplete", "LevelFailed", "PausePopUp", "ExitCanvas", "RateCanvas",
                              "ShareCanvas", "LevelCrashed"}) {
        EXPECT_FALSE(CanvasShown(popup)) << popup;
    }
    EXPECT_TRUE(CanvasShown("GamePlayUICanvas"));

    const levelselectionNew& page = levelselectionNew::mee();
    const int levelTime = page.TimeFor(page.OpenLevelNUm);
    // Two seconds are taken off the clock further down, so a very short level time would end the
    // run before the last check.
    ASSERT_GT(levelTime, 10);
    GameTimerHandler* timer = GameTimerHandler::Instance();
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isTimmerUpdate);
    // The timer only runs in GamePlay, which has just begun.
    EXPECT_NEAR(timer->mf_LevelCompleteTimer, static_cast<float>(levelTime), 0.1f);
    // The clock may already have lost up to a tenth of a second, yet the text still has to show
    // the full level time.
    EXPECT_EQ(TextOf("Timer"), GameTimerHandler::Format(static_cast<float>(levelTime)));

    EXPECT_EQ(TextOf("AllStopsText"), "0/" + std::to_string(levelManager::NumofStations));
    EXPECT_GE(levelManager::NumofStations, 1);
    EXPECT_EQ(TextOf("MaxSpeedText"), "60");
    EXPECT_EQ(TextOf("SpeedText"), "0");
    EXPECT_EQ(gpm().f_DiffInSpeed, 0.0f);
    EXPECT_FALSE(gpm().IsInstructionAvlaiable);

    // Two seconds of driving state take two seconds off the clock.
    RunFor(2.0);
    EXPECT_NEAR(timer->mf_LevelCompleteTimer, static_cast<float>(levelTime) - 2.0f, 0.05f);
}

} // namespace

namespace {

TEST_F(RunSetupTest, ThrottleFollowsTheSliderUnlessATutorialStepOrTheCrashReversalHoldsIt) {
    struct Case {
        const char* what;
        bool tutorial;
        e_INSTRUCTION_STATE step;
        int direction;
        bool reversingAfterCrash;
        float slider;
        float expectedThrottle;
        e_INSTRUCTION_STATE expectedStep;
    };
    const Case cases[] = {
        {"plain driving", false, e_INSTRUCTION_STATE::NoInstruction, 1, false, 0.6f, 0.6f,
         e_INSTRUCTION_STATE::NoInstruction},
        {"tutorial showing the horn step", true, e_INSTRUCTION_STATE::Horn, 1, false, 0.6f, 0.25f,
         e_INSTRUCTION_STATE::Horn},
        {"tutorial at the throttle step, gently", true, e_INSTRUCTION_STATE::Accelration, 1, false, 0.4f,
         0.4f, e_INSTRUCTION_STATE::Accelration},
        {"tutorial at the throttle step, past half", true, e_INSTRUCTION_STATE::Accelration, 1, false, 0.8f,
         0.8f, e_INSTRUCTION_STATE::Break},
        {"reversing with the slider at 0", false, e_INSTRUCTION_STATE::NoInstruction, -1, false, 0.0f, 0.0f,
         e_INSTRUCTION_STATE::NoInstruction},
        {"reversing with a positive slider", false, e_INSTRUCTION_STATE::NoInstruction, -1, false, 0.4f, 0.4f,
         e_INSTRUCTION_STATE::NoInstruction},
        {"backing away after a crash", false, e_INSTRUCTION_STATE::NoInstruction, 1, true, 0.6f, 0.25f,
         e_INSTRUCTION_STATE::NoInstruction},
    };
    // The rows share one manager, and the fourth moves the step on from Accelration to Break, so
    // each row writes the tutorial flag, step, direction and crash flag anew.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gpm().IsInstructionAvlaiable = c.tutorial;
        GlobalVariables::mInsState = c.step;
        LevelEnabler::TrainDirection = c.direction;
        gpm().isReverse = c.reversingAfterCrash;
        // No slider value in the table is 0.25. A throttle still at 0.25 after the frames was
        // held, and one equal to the slider followed it, so the two outcomes cannot be confused.
        gpm().f_DiffInSpeed = 0.25f;
        ASSERT_TRUE(SetSlider("Accelerometer", c.slider));
        Step(3);
        EXPECT_NEAR(gpm().f_DiffInSpeed, c.expectedThrottle, 1e-4f);
        // At the throttle step a slider at 0.8 moves the tutorial on to Break, while 0.4 drives
        // the train but leaves the step where it is. The horn step does not move on either.
        EXPECT_EQ(GlobalVariables::mInsState, c.expectedStep);
    }
}

TEST_F(RunSetupTest, BranchSliderChoosesOnlyPastATenthAndOnlyTheArmedBranch) {
    // A switch of our own: two rail groups, and child 0 standing for the entry trigger.
    engine::GameObject* sw = eng().CreateObject("TestSwitch");
    eng().CreateObject("Entry", &sw->transform());
    engine::GameObject* through = eng().CreateObject("Through");
    engine::GameObject* diverging = eng().CreateObject("Diverging");
    eng().CreateObject("ThroughRail", &through->transform())->AddComponent<engine::BoxCollider>();
    eng().CreateObject("DivergingRail", &diverging->transform())->AddComponent<engine::BoxCollider>();
    auto* handler = sw->AddComponent<TrackChangeHandler>();
    // _CurrentTrack is the group that stops being solid on a throw and _NewTrack the one that is
    // solid after it, so both need a child with a collider to inspect.
    handler->_CurrentTrack = through;
    handler->_NewTrack = diverging;
    // A frame lets the new handler start. It has to begin undiverted, or the rows below would
    // start from the wrong side.
    Step();
    ASSERT_FALSE(handler->IsDiverging());

    auto* slider = eng().Find("DirectionChangeSlider")->GetComponent<engine::Slider>();
    struct Case {
        eDIRECTION_TO_CHANGE armed;
        float value;
        bool throws;
    };
    // The threshold itself does not count: 0.1 leaves the switch alone and 0.11 throws it. The
    // sign must also match the armed side, positive for Right and negative for Left, and with None
    // armed even 0.9 does nothing.
    const Case cases[] = {
        {eDIRECTION_TO_CHANGE::Right, 0.1f, false},  {eDIRECTION_TO_CHANGE::Left, -0.1f, false},
        {eDIRECTION_TO_CHANGE::Right, -0.5f, false}, {eDIRECTION_TO_CHANGE::Left, 0.5f, false},
        {eDIRECTION_TO_CHANGE::None, 0.9f, false},   {eDIRECTION_TO_CHANGE::Right, 0.11f, true},
        {eDIRECTION_TO_CHANGE::Left, -0.11f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "armed " << static_cast<int>(c.armed) << " slider " << c.value);
        // A throw leaves the handler diverging and child 0 switched off, so both are put back for
        // each row. Otherwise the Left row at -0.11 would pass on the throw made by the Right row
        // before it.
        handler->OnResetChangeTrack();
        sw->transform().GetChild(0)->gameObject().SetActive(true);
        gpm().PathChanger_obj = sw;
        gpm().mDirectionToChange = c.armed;
        slider->SetValue(c.value);
        Step();
        EXPECT_EQ(handler->IsDiverging(), c.throws);
        // The entry trigger goes off together with the throw and stays on when the slider is
        // ignored.
        EXPECT_EQ(sw->transform().GetChild(0)->gameObject().activeSelf(), !c.throws);
        if (c.throws) {
            // The diverging rails are now the solid ones.
            EXPECT_FALSE(through->transform()
                             .GetChild(0)
                             ->gameObject()
                             .GetComponent<engine::BoxCollider>()
                             ->enabled());
            EXPECT_TRUE(diverging->transform()
                            .GetChild(0)
                            ->gameObject()
                            .GetComponent<engine::BoxCollider>()
                            ->enabled());
            // In a campaign level the choice stays armed until the zone's exit clears it.
            EXPECT_EQ(gpm().mDirectionToChange, c.armed);
        }
    }
    slider->SetValue(0.0f);
}

TEST_F(RunSetupTest, SpeedometerShowsReverseAndColoursAboveTheLimit) {
    struct Case {
        int direction;
        float speed;
        int limit;
        const char* text;
        bool warning;
        bool reverseDone;
    };
    // A speed equal to the limit is still normal: 60 at a limit of 60 keeps the plain colour and
    // 61 warns. ReverseDone needs both the backward direction and speed 0, so forward at 0 and
    // backward at 7 leave it false.
    const Case cases[] = {
        {1, 60.0f, 60, "60", false, false}, {1, 61.0f, 60, "61", true, false},
        {1, 0.0f, 25, "0", false, false},   {-1, 7.0f, 60, "R7", false, false},
        {-1, 0.0f, 60, "R0", false, true},  {-1, 26.0f, 25, "R26", true, false},
    };
    // The train's own step would overwrite the speed; stop it so the table's values hold.
    train().SetEnabled(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LevelEnabler::TrainDirection = c.direction;
        // The R0 row ends with this flag set and the R26 row after it expects false, so it is
        // cleared for each row.
        LevelEnabler::ReverseDone = false;
        train().m_fTrainSpeed = c.speed;
        train().m_iSpeedLimiterValue = c.limit;
        Step();
        EXPECT_EQ(TextOf("SpeedText"), c.text);
        const auto* speed = eng().Find("SpeedText")->GetComponent<engine::Text>();
        EXPECT_EQ(speed->color, c.warning ? gpm()._cColorForWaringText : gpm()._cColorForNormalText);
        EXPECT_EQ(LevelEnabler::ReverseDone, c.reverseDone);
    }
}

TEST_F(RunSetupTest, CameraButtonCyclesTheViewsAndIsIgnoredAtAFixedTracksideCamera) {
    ASSERT_EQ(gpm().iCameraCurrentView, 0);
    const e_CAMERA_MODE expected[] = {e_CAMERA_MODE::DriverView, e_CAMERA_MODE::StationView,
                                      e_CAMERA_MODE::TrainFullView, e_CAMERA_MODE::FreeHandView,
                                      e_CAMERA_MODE::DriverView};
    for (e_CAMERA_MODE mode : expected) {
        ASSERT_TRUE(Click("CameraButton"));
        Step(3);
        EXPECT_EQ(GlobalVariables::mCameraMode, mode);
    }
    // The index is 0 before the first click and 1 once DriverView is chosen, so a full round of
    // the four views comes back to 1, not 0.
    EXPECT_EQ(gpm().iCameraCurrentView, 1);

    gpm().OnStaticCameraEntry(nullptr);
    EXPECT_EQ(GlobalVariables::mCameraMode, e_CAMERA_MODE::DriverView);
    // Any change to the index would show against this 2, so finding it unmoved after the click
    // proves that the button does nothing while the trackside camera holds the view.
    gpm().iCameraCurrentView = 2;
    ASSERT_TRUE(Click("CameraButton"));
    Step(3);
    EXPECT_EQ(gpm().iCameraCurrentView, 2);
    gpm().OnStaticCameraExit();
    EXPECT_EQ(GlobalVariables::mCameraMode, e_CAMERA_MODE::DriverView); // back to the view before the spot
    // StationView follows DriverView, so the cycle goes on from the view held before the spot and
    // not from the 2 written above.
    ASSERT_TRUE(Click("CameraButton"));
    Step(3);
    EXPECT_EQ(GlobalVariables::mCameraMode, e_CAMERA_MODE::StationView);
}

} // namespace
