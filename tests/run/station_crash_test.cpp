// The station cycle and crash recovery in the real campaign scene.

#include <algorithm>

#include "engine/audio/audio_module.h"
#include "engine/audio/null_audio_device.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/canvas.h"
#include "run/game_scene_fixture.h"
#include "run/game_timer_handler.h"
#include "run/level_data.h"
#include "run/level_enabler.h"
#include "world/camera_smooth_follow.h"
#include "world/level_manager.h"

using testing_support::GameSceneFixture;

namespace {

class StationCrashTest : public GameSceneFixture {
protected:
    void SetUp() override { StartScene(); }

    bool Said(const std::string& message) {
        const auto& m = gpm().recentMessages();
        return std::find(m.begin(), m.end(), message) != m.end();
    }
    TrainCollisionHandler& engineHandler() { return *train()._scrEngineColliderScript; }
    // The position is local to the door's parent, so the train's own movement does not enter into
    // the comparisons. An empty door list makes at(0) throw.
    glm::vec3 LeftFrontDoor() { return train()._CompartmentDoors.at(0)._DoorLF->transform().localPosition; }
    /// The standing train is told it is inside a stop zone; its own stop check does the rest.
    void ArriveAtStation() {
        // The stop is meant for a train that already stands, so a speed other than 0 ends the
        // helper before the flag is raised.
        ASSERT_EQ(train().m_fTrainSpeed, 0.0f);
        engineHandler().mb_IsStationTriggered = true;
        Step();
        ASSERT_EQ(GlobalVariables::mGameState, eGAME_STATE::Station);
    }

    /// Something tagged as an obstacle, touching the engine.
    engine::Collider* Obstacle() {
        engine::GameObject* rock = eng().CreateObject("TestRock");
        rock->tag = "Obstacle";
        // Far off the line, so the only contact is the one the test makes.
        rock->transform().SetPosition({1000.0f, -50.0f, 1000.0f});
        return rock->AddComponent<engine::BoxCollider>();
    }
    /// Lays an obstacle, runs the train into it and waits for the crash popup's entry animation.
    engine::Collider* CrashAndWaitForPopup() {
        engine::Collider* rock = Obstacle();
        Step();
        HitObstacle(rock);
        RunFor(1.0);
        return rock;
    }

    // Calls the engine's handler directly, without going through the physics step, so the crash
    // happens at a known moment. One default contact point is added so that the handler does not
    // get an empty list.
    void HitObstacle(engine::Collider* obstacle) {
        engine::Collision contact;
        contact.collider = obstacle;
        contact.gameObject = &obstacle->gameObject();
        contact.contacts.push_back({});
        engineHandler().OnCollisionEnter(contact);
    }
};

TEST_F(StationCrashTest, StopAtTheLastStationHoldsFiveSecondsThenCompletesTheLevelWithDoorsOpen) {
    // With a single station on the level, the first stop is also the last, which is what leads to
    // completion instead of a departure.
    ASSERT_EQ(levelManager::NumofStations, 1);
    gpm().iCameraCurrentView = 1;
    RunFor(1.0); // the doors opened at the train's start have finished moving
    const glm::vec3 before = LeftFrontDoor();

    ArriveAtStation();
    EXPECT_TRUE(Said("Station Reached"));
    EXPECT_EQ(gpm().stationsServed, 1);
    EXPECT_EQ(TextOf("AllStopsText"), "1/1");
    EXPECT_EQ(GlobalVariables::mCameraMode, e_CAMERA_MODE::StationView);
    EXPECT_FALSE(engineHandler().mb_IsStationTriggered);

    RunFor(1.0);
    // Taken a second into the stop, when the doors have finished opening. It serves both for the
    // check of the opening distance and for the later check that they did not close.
    const glm::vec3 opened = LeftFrontDoor();
    EXPECT_NEAR(opened.x, before.x - train()._fDoorOpenXVal, 1e-3f);
    EXPECT_NEAR(opened.z, before.z + train()._fDoorOpenZVal, 1e-3f);

    // With the second already run this makes about 4.8 s, just inside the five-second hold. The
    // next 0.4 s brings it to about 5.2 s, just past it.
    RunFor(3.8);
    EXPECT_EQ(GlobalVariables::mGameState, eGAME_STATE::Station);
    RunFor(0.4);
    EXPECT_EQ(GlobalVariables::mGameState, eGAME_STATE::LevelComplete);
    RunFor(1.0);
    EXPECT_TRUE(CanvasShown("LevelComplete"));
    EXPECT_FALSE(CanvasShown("GamePlayUICanvas"));
    EXPECT_NEAR(LeftFrontDoor().x, opened.x, 1e-3f) << "the doors stay open at the end of the level";
}

TEST_F(StationCrashTest, StopAtAnIntermediateStationDepartsAfterFiveSecondsWithDoorsClosed) {
    // Raising the count from 1 to 2 turns the same first stop into an intermediate one. It must be
    // done before arriving, because the stop decides between departure and completion.
    levelManager::NumofStations = 2;
    const int stopsBefore = LevelData::Instance()->mi_NoOfStops;
    gpm().iCameraCurrentView = 1;
    RunFor(1.0);
    const glm::vec3 before = LeftFrontDoor();

    ArriveAtStation();
    EXPECT_EQ(TextOf("AllStopsText"), "1/2");
    RunFor(5.1);
    EXPECT_EQ(GlobalVariables::mGameState, eGAME_STATE::GamePlay);
    EXPECT_EQ(LevelData::Instance()->mi_NoOfStops, stopsBefore - 1);
    EXPECT_EQ(GlobalVariables::mCameraMode, e_CAMERA_MODE::DriverView)
        << "the view before the stop comes back";
    // The message comes after the departure, not with it. Checking that it is absent here proves
    // that the match a second later is a new message.
    EXPECT_FALSE(Said("Go Ahead for Next Station"));
    RunFor(1.0);
    EXPECT_TRUE(Said("Go Ahead for Next Station"));
    EXPECT_NEAR(LeftFrontDoor().x, before.x, 1e-3f);
    EXPECT_NEAR(LeftFrontDoor().z, before.z, 1e-3f);
}

TEST_F(StationCrashTest, CrashCountdownFailsTheLevelAfterFiveSeconds) {
    engine::Collider* rock = Obstacle();
    // A frame passes so that the new obstacle is part of the running scene before the contact
    // refers to it.
    Step();
    HitObstacle(rock);
    EXPECT_EQ(engineHandler().crashes, 1);
    EXPECT_TRUE(gpm().levelCrashed);
    EXPECT_FALSE(rock->enabled()) << "the train must be able to back past it later";
    // The crash is carried by levelCrashed and not by the game state, which stays GamePlay until
    // the countdown ends.
    EXPECT_EQ(GlobalVariables::mGameState, eGAME_STATE::GamePlay);
    EXPECT_EQ(eng().FindGameObjectsWithTag("Explosions").size(), 1u);
    Step();
    EXPECT_TRUE(CanvasShown("LevelCrashed"));

    RunFor(4.7);
    EXPECT_EQ(GlobalVariables::mGameState, eGAME_STATE::GamePlay);
    // An even drain from 100 over five seconds loses 20 a second, so after 4.7 s about 6 is left,
    // between the two bounds.
    EXPECT_GT(gpm().fillamount, 0.0f);
    EXPECT_LT(gpm().fillamount, 10.0f);
    RunFor(0.5);
    EXPECT_EQ(GlobalVariables::mGameState, eGAME_STATE::LevelFailed);
    RunFor(0.6);
    EXPECT_EQ(gpm().ShownPopups(), std::vector<std::string>{"LevelFailed"});
}

// What a player sees after a crash that ends the run: only the failed popup, whose buttons
// work, and the carriages rolled off the line behind it.
TEST_F(StationCrashTest, GivingUpLeavesOnlyTheFailedPopupWhoseRetryRestartsTheLevel) {
    CrashAndWaitForPopup();
    ASSERT_EQ(gpm().ShownPopups(), std::vector<std::string>{"LevelCrashed"});
    std::vector<glm::vec3> carriagesUp;
    // The directions are kept from before the failure, in the order of the train's list, so that
    // the loop below can compare each carriage with itself by index.
    for (auto& body : train()._rigidBodiesToRemoveConsrtrain) {
        carriagesUp.push_back(body->transform().up());
    }
    ASSERT_FALSE(carriagesUp.empty());

    ASSERT_TRUE(Click("CrashClose"));
    Step(2);
    EXPECT_EQ(gpm().ShownPopups(), std::vector<std::string>{}) << "the crash popup goes with the failure";
    RunFor(0.8);
    EXPECT_EQ(gpm().ShownPopups(), std::vector<std::string>{"LevelFailed"});
    EXPECT_EQ(GlobalVariables::mCameraMode, e_CAMERA_MODE::CrashView);
    int tumbled = 0;
    for (std::size_t i = 0; i < carriagesUp.size(); ++i) {
        engine::RigidBody& body = *train()._rigidBodiesToRemoveConsrtrain[i];
        EXPECT_TRUE(body.derailed()) << "carriage " << i;
        // The dot product of two unit vectors is the cosine of the angle between them, so a value
        // below 0.9 means a tilt of more than about 26 degrees.
        const float tilt = glm::dot(body.transform().up(), carriagesUp[i]);
        tumbled += tilt < 0.9f ? 1 : 0;
    }
    EXPECT_GT(tumbled, 0) << "some carriage rolled over";

    // Kept for its address alone. The retry brings in another manager, so this pointer must not be
    // followed after the click.
    GamePlayManager* failedRun = &gpm();
    ASSERT_TRUE(Click("LF_Retry"));
    ASSERT_TRUE(RunUntil([] { return GlobalVariables::mGameState == eGAME_STATE::InitialDelay; }, 1.0));
    EXPECT_NE(&gpm(), failedRun) << "a fresh run of the level";
    EXPECT_FALSE(gpm().levelCrashed);
    EXPECT_EQ(gpm().ShownPopups(), std::vector<std::string>{});
    EXPECT_TRUE(RunUntil([] { return GlobalVariables::mGameState == eGAME_STATE::GamePlay; }, 10.0));
}

TEST_F(StationCrashTest, LeavingThroughTheExitPopupDuringACrashEndsTheCrashToo) {
    CrashAndWaitForPopup();
    gpm().OnButtonClick(GamePlayManager::kBackCommand);
    // The exit popup needs time for its entry before its button can take the click, and the crash
    // countdown is still pending at this point.
    RunFor(0.6);
    ASSERT_TRUE(Click("ExitExit"));
    RunFor(6.0); // longer than the countdown had left
    EXPECT_EQ(GlobalVariables::mGameState, eGAME_STATE::LevelFailed);
    EXPECT_EQ(gpm().ShownPopups(), std::vector<std::string>{"LevelFailed"});
    EXPECT_EQ(gpm().fillamount, 100.0f) << "the countdown stopped with the exit";
}

TEST_F(StationCrashTest, TheCrashShakesTheCameraBrieflyAndSoundsWithoutClipping) {
    // The peak can be read from the null device only, so the cast fails here if the fixture runs
    // on another kind of device.
    auto* device = dynamic_cast<engine::NullAudioDevice*>(&eng().GetModule<engine::AudioModule>()->device());
    ASSERT_NE(device, nullptr);
    // The loudest moment a player can make: full power, horn held, into the obstacle.
    SetSlider("Accelerometer", 1.0f);
    gpm().mb_HornEnabled = true;
    ASSERT_TRUE(Press("HornButton"));
    // Three seconds let the engine and horn sounds build up, so the crash is added to an already
    // loud mix.
    RunFor(3.0);
    engine::Collider* rock = Obstacle();
    Step();
    HitObstacle(rock);
    auto* camera = CameraSmoothFollowWithRotation::Instance();
    float loudest = 0.0f;
    float strongestShake = 0.0f;
    // Frames are stepped singly because the peak and the shake are read as they stand after each
    // one; a single longer run would show just the last values.
    for (int frame = 0; frame < 60; ++frame) {
        Step();
        loudest = std::max(loudest, device->lastPeak());
        // The offset swings both ways, so its absolute value is taken per axis. The amplitude
        // limit below therefore applies to each axis, not to the length of the offset.
        const glm::vec3 shake = glm::abs(camera->shakeOffset());
        strongestShake = std::max({strongestShake, shake.x, shake.y, shake.z});
    }
    EXPECT_GT(loudest, 0.3f) << "the crash is heard";
    EXPECT_LT(loudest, 0.99f) << "the mix is clamped at 1: a peak there is a clipped crash";
    EXPECT_GT(strongestShake, 0.05f);
    EXPECT_LE(strongestShake, TrainCollisionHandler::kCrashShakeAmplitude);
    EXPECT_EQ(glm::length(camera->shakeOffset()), 0.0f) << "the shake is over within a second";
    Release("HornButton");
}

TEST_F(StationCrashTest, GivingUpAfterACrashFailsAtOnceAndContactOutsideDrivingIsNoCrash) {
    engine::Collider* rock = Obstacle();
    Step();
    // A contact while paused must leave no trace: no crash counted and the collider still on. That
    // is why the same rock can be used again once the state is back to GamePlay.
    GlobalVariables::mGameState = eGAME_STATE::Pause;
    HitObstacle(rock);
    EXPECT_EQ(engineHandler().crashes, 0);
    EXPECT_FALSE(gpm().levelCrashed);
    EXPECT_TRUE(rock->enabled());
    GlobalVariables::mGameState = eGAME_STATE::GamePlay;

    HitObstacle(rock);
    RunFor(1.0); // the popup's entry animation
    ASSERT_TRUE(gpm().levelCrashed);
    ASSERT_TRUE(Click("CrashClose"));
    Step(2);
    EXPECT_EQ(GlobalVariables::mGameState, eGAME_STATE::LevelFailed);
    // Giving up puts the countdown back to its full 100, whereas a countdown that had run out
    // would be near 0.
    EXPECT_EQ(gpm().fillamount, 100.0f);
}

TEST_F(StationCrashTest, WatchedVideoBacksTheTrainAwayThenResumesForwardWithTheObstacleSolidAgain) {
    ads().rewardOutcome = engine::SimulatedAdNetwork::Outcome::Watched;
    ads().videoSeconds = 0.5;
    engine::Collider* rock = CrashAndWaitForPopup();
    ASSERT_TRUE(Click("CrashReverse"));
    Step(2);
    EXPECT_EQ(ads().videosShown(), 1);
    // The video lasts 0.5 s, so this run goes past its end and about 0.2 s into the reversal it
    // pays for.
    RunFor(0.7);
    EXPECT_TRUE(gpm().isReverse);
    EXPECT_EQ(LevelEnabler::TrainDirection, -1);
    // The reversal sets full throttle itself; the test has not touched the slider.
    EXPECT_EQ(gpm().f_DiffInSpeed, 1.0f);
    EXPECT_FALSE(CanvasShown("LevelCrashed"));
    EXPECT_TRUE(eng().FindGameObjectsWithTag("Explosions").empty());
    EXPECT_EQ(GlobalVariables::mGameState, eGAME_STATE::GamePlay);

    // The countdown was stopped: the 5 s it had left pass without a failure, and the train
    // backs away on its own.
    const glm::vec3 before = train()._EngineRigidBody->transform().position();
    RunFor(5.0);
    EXPECT_EQ(GlobalVariables::mGameState, eGAME_STATE::GamePlay);
    EXPECT_EQ(TextOf("SpeedText").substr(0, 1), "R");
    EXPECT_GT(glm::length(train()._EngineRigidBody->transform().position() - before), 0.5f);

    // An obstacle sets the reverse phase to 8 s; after it the train stands, facing forward.
    RunFor(3.2);
    // About 0.2 s of reversing, then 5.0 s and 3.2 s, make roughly 8.4 s, just over the 8 s phase.
    EXPECT_EQ(LevelEnabler::TrainDirection, 1);
    EXPECT_FALSE(gpm().isReverse);
    EXPECT_FALSE(gpm().levelCrashed);
    EXPECT_EQ(gpm().f_DiffInSpeed, 0.0f);
    EXPECT_TRUE(rock->enabled());
    // The record of the collider still names the rock after it has been switched on again.
    EXPECT_EQ(TrainCollisionHandler::disabledCollider.get(), rock);
}

TEST_F(StationCrashTest, UnwatchedVideoFailsTheLevel) {
    // Closed stands for a video left before its reward, so the train gets no reversal and its
    // direction stays 1.
    ads().rewardOutcome = engine::SimulatedAdNetwork::Outcome::Closed;
    ads().videoSeconds = 0.5;
    CrashAndWaitForPopup();
    ASSERT_TRUE(Click("CrashReverse"));
    RunFor(1.0);
    EXPECT_EQ(GlobalVariables::mGameState, eGAME_STATE::LevelFailed);
    EXPECT_EQ(LevelEnabler::TrainDirection, 1);
}

} // namespace

namespace {

// A playing reward video stops game time: otherwise the countdown would run on under the video
// and fail the level, and the watched callback would then reverse a failed run.
TEST_F(StationCrashTest, AFullLengthRewardVideoFreezesTheCrashCountdown) {
    // A video as long as the countdown itself: the run must wait for it, not fail meanwhile.
    ads().rewardOutcome = engine::SimulatedAdNetwork::Outcome::Watched;
    // Six seconds is longer than the five-second countdown, so a countdown running on under the
    // video would fail the level before the reward came.
    ads().videoSeconds = 6.0;
    CrashAndWaitForPopup();
    ASSERT_TRUE(Click("CrashReverse"));
    bool failedMeanwhile = false;
    RunUntil(
        [&] {
            // The flag latches, so a failure seen at any check is remembered even if the state
            // changes again before the wait ends.
            failedMeanwhile = failedMeanwhile || GlobalVariables::mGameState == eGAME_STATE::LevelFailed;
            // Asking for one video shown as well keeps the wait from ending before the video
            // starts, when nothing is playing yet.
            return !ads().playing() && ads().videosShown() == 1;
        },
        8.0);
    // Two more frames let the outcome of the video reach the run before its state is read.
    Step(2);
    EXPECT_FALSE(failedMeanwhile);
    EXPECT_EQ(GlobalVariables::mGameState, eGAME_STATE::GamePlay);
    EXPECT_TRUE(gpm().isReverse);
    EXPECT_FALSE(CanvasShown("LevelFailed"));
}

} // namespace
