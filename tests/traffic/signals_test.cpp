/*
 * Steps a small headless scene through simulated time and checks how two kinds of railway signal
 * change state. The first is switched by direct calls or by a tagged object crossing a trigger;
 * the second counts itself down from red to green. The fixtures wire lamps or arm, effects and
 * colliders into the component before the first frame runs, because start-up acts on those
 * references. Tests then call a setter, let seconds pass and compare things that must move
 * together: `mCurrentSignal`, the active flags and whether the exit collider is enabled.
 */
#include <gtest/gtest.h>

#include "engine/tween/tween.h"
#include "traffic_fixture.h"
#include "world/ai_way_point_movement.h"
#include "world/signals.h"

namespace {

using testing_support::TrafficFixture;

/// A signal on its approach volume with lamps, a swinging plate under the red lamp, both
/// effects and its exit volume.
class SignalTest : public TrafficFixture {
protected:
    SignalTest() {
        engine::GameObject* post = engine->CreateObject("Post");
        red = engine->CreateObject("Red", &post->transform());
        // The plate begins as the red lamp's only child. Clearing the signal moves it out to the
        // post, so a later clearing finds no child under the lamp and has nothing to swing.
        plate = engine->CreateObject("Plate", &red->transform());
        green = engine->CreateObject("Green", &post->transform());
        redFx = engine->CreateObject("RedFx", &post->transform());
        greenFx = engine->CreateObject("GreenFx", &post->transform());
        exitBox = TriggerBox("Exit", {0, 0, 150});
        entryBox = TriggerBox("Approach", {0, 0, 0});
        signal = entryBox->gameObject().AddComponent<TrainSignalHandler>();
        signal->mg_signalRed = red;
        signal->mg_signalGreen = green;
        // Order matters here: index 0 is the effect lit by red and index 1 the one lit by green.
        signal->SignalEffect = {engine::Ref<engine::GameObject>(redFx),
                                engine::Ref<engine::GameObject>(greenFx)};
        signal->_trainAlertEntryCollider = entryBox;
        signal->_trainAlertExitCollider = exitBox;
        // One frame after the wiring lets the handler start with its references set. The first
        // test's opening checks depend on it, since the objects are created without their active
        // flags being touched.
        Run(1);
    }

    engine::GameObject* red;
    engine::GameObject* plate;
    engine::GameObject* green;
    engine::GameObject* redFx;
    engine::GameObject* greenFx;
    engine::BoxCollider* exitBox;
    engine::BoxCollider* entryBox;
    TrainSignalHandler* signal;
};

TEST_F(SignalTest, StartsRedWithEffectsDarkAndApproachLightsRed) {
    EXPECT_TRUE(red->activeSelf());
    EXPECT_FALSE(green->activeSelf());
    EXPECT_FALSE(redFx->activeSelf());
    EXPECT_FALSE(greenFx->activeSelf());
    // Starting in red is not enough to light the effect; it takes this explicit call, made when a
    // train approaches.
    signal->SetSignalToRed();
    EXPECT_EQ(signal->mCurrentSignal, e_TRAIN_SIGNAL::Red);
    EXPECT_TRUE(redFx->activeSelf());
    EXPECT_FALSE(greenFx->activeSelf());
}

// Thirty seconds is far beyond the five-second effect timer, so this shows that red has no timeout
// of its own, unlike the self-timed controller further down.
TEST_F(SignalTest, StaysRedAndArmedWhileTheOtherTrainNeverComes) {
    signal->SetSignalToRed();
    RunFor(30.0);
    EXPECT_EQ(signal->mCurrentSignal, e_TRAIN_SIGNAL::Red);
    EXPECT_TRUE(exitBox->enabled());
    EXPECT_TRUE(red->activeSelf());
    EXPECT_FALSE(green->activeSelf());
}

TEST_F(SignalTest, ClearingSwingsThePlateOutDisarmsTheExitAndDimsEffectsAfterFiveSeconds) {
    signal->SetSignalToRed();
    signal->SetSignalToGreen();
    EXPECT_EQ(signal->mCurrentSignal, e_TRAIN_SIGNAL::Green);
    EXPECT_FALSE(exitBox->enabled());
    EXPECT_TRUE(green->activeSelf());
    // The red lamp object stays active beside the green one after clearing; only its effect goes
    // dark at once.
    EXPECT_TRUE(red->activeSelf());
    EXPECT_FALSE(redFx->activeSelf());
    EXPECT_TRUE(greenFx->activeSelf());
    EXPECT_EQ(red->transform().childCount(), 0);
    EXPECT_EQ(plate->transform().parent(), red->transform().parent());

    // The swing is finished within 0.6 s. The absolute value accepts a half turn reported as
    // either 180 or -180 degrees.
    RunFor(0.6);
    EXPECT_NEAR(std::fabs(plate->transform().localEulerAngles().z), 180.0f, 0.5f);
    // Time since clearing is now 4.6 s, with the green effect still lit; the next 0.6 s brings it
    // to 5.2 s, so the two checks bracket the five-second mark.
    RunFor(4.0);
    EXPECT_TRUE(greenFx->activeSelf());
    RunFor(0.6);
    EXPECT_FALSE(greenFx->activeSelf());
    EXPECT_FALSE(redFx->activeSelf());
}

TEST_F(SignalTest, GreenBeforeTheApproachShowsRedAgainButPassingIsNoViolation) {
    signal->SetSignalToGreen();
    signal->SetSignalToRed();
    EXPECT_EQ(signal->mCurrentSignal, e_TRAIN_SIGNAL::Red);
    EXPECT_TRUE(redFx->activeSelf());
    EXPECT_FALSE(green->activeSelf());
    // Going back to red does not re-arm the exit collider that the earlier green disabled.
    // `_AITrainSignalReset` is what enables it again.
    EXPECT_FALSE(exitBox->enabled());
}

TEST_F(SignalTest, SecondClearingFindsNoPlateAndSkipsTheSwing) {
    signal->SetSignalToGreen();
    // Waits out the first swing, so that a tween found on the plate after the second clearing
    // could only come from that clearing.
    RunFor(1.0);
    const glm::quat settled = plate->transform().localRotation;
    signal->SetSignalToGreen();
    EXPECT_FALSE(engine::Tween::isTweening(plate));
    RunFor(1.0);
    EXPECT_EQ(plate->transform().parent(), red->transform().parent());
    EXPECT_NEAR(glm::dot(settled, plate->transform().localRotation), 1.0f, 1e-4f);
    EXPECT_EQ(signal->mCurrentSignal, e_TRAIN_SIGNAL::Green);
}

TEST_F(SignalTest, ResetLeavesEverythingDarkAndEveryVolumeArmed) {
    auto* ai = TriggerBox("AIVolume", {50, 0, 50});
    signal->AISignalCollider = ai;
    signal->SetSignalToGreen();
    // These two volumes are switched off by hand, while the exit collider was already disabled by
    // the clearing, so the reset has to enable all three itself.
    ai->SetEnabled(false);
    entryBox->SetEnabled(false);
    signal->_AITrainSignalReset();
    EXPECT_EQ(signal->mCurrentSignal, e_TRAIN_SIGNAL::Red);
    // The state reads Red after a reset, yet the red lamp is dark too: state and lamps agree again
    // only after the next setter call.
    for (engine::GameObject* o : {red, green, redFx, greenFx}) {
        EXPECT_FALSE(o->activeSelf()) << o->name;
    }
    EXPECT_TRUE(exitBox->enabled());
    EXPECT_TRUE(entryBox->enabled());
    EXPECT_TRUE(ai->enabled());
}

TEST_F(SignalTest, OnlyAnObstacleThroughTheClearingVolumeTurnsItGreenOnce) {
    // Centred at z = 20 and 2 deep, the volume lies across both movers' straight run from z = 0 to
    // z = 40. At 10 units per second that run takes 4 s, so each 5 s wait covers the whole
    // crossing.
    auto* clearBox = TriggerBox("AIVolume", {0, 0, 20}, {6, 6, 2});
    clearBox->gameObject().AddComponent<AITrainSignalHandler>()->_trainSignalHandler = signal;
    // Two scripted movers crossing the volume: a plain one, then the other train.
    auto mover = [&](const std::string& tag, float x) {
        engine::GameObject* root = Point("Mover-" + tag, {x, 0, 0});
        auto* body = root->AddComponent<engine::RigidBody>();
        body->isKinematic = true;
        body->useGravity = false;
        engine::GameObject* hull = engine->CreateObject("Hull", &root->transform());
        // The tag goes on the child that owns the collider, while the rigid body sits on the
        // untagged root. The match must therefore come from the hull, not from the body's object.
        hull->tag = tag;
        hull->AddComponent<engine::BoxCollider>(glm::vec3(0.0f), glm::vec3(2.0f));
        auto* ai = root->AddComponent<AIWayPointMovement>();
        ai->_WayPoints = {Point("WP-" + tag, {x, 0, 40})};
        ai->mf_Speed = 10.0f;
        return ai;
    };
    signal->SetSignalToRed();
    AIWayPointMovement* van = mover("Untagged", 0.0f);
    van->mb_IsStart = true;
    RunFor(5.0);
    EXPECT_EQ(signal->mCurrentSignal, e_TRAIN_SIGNAL::Red);
    EXPECT_TRUE(clearBox->enabled());

    AIWayPointMovement* train = mover("Obstacle", 1.0f);
    train->mb_IsStart = true;
    RunFor(5.0);
    EXPECT_EQ(signal->mCurrentSignal, e_TRAIN_SIGNAL::Green);
    // A matching hull disables the volume along with clearing the signal, which is what limits it
    // to one switch; the untagged van left it enabled.
    EXPECT_FALSE(clearBox->enabled());
    EXPECT_FALSE(exitBox->enabled());
}

/// The self-timed arm signal.
class SignalControllerTest : public TrafficFixture {
protected:
    // No frame is run here, so a test can still choose `mCurrentSignal` before the controller
    // starts and places its arm.
    SignalControllerTest() {
        engine::GameObject* o = engine->CreateObject("ArmSignal");
        arm = engine->CreateObject("Arm", &o->transform());
        redFx = engine->CreateObject("RedFx", &o->transform());
        greenFx = engine->CreateObject("GreenFx", &o->transform());
        exitBox = TriggerBox("Exit", {0, 0, 100});
        controller = o->AddComponent<TrainSignalController>();
        controller->mg_signalIndicator = arm;
        controller->SignalEffect = {engine::Ref<engine::GameObject>(redFx),
                                    engine::Ref<engine::GameObject>(greenFx)};
        controller->_trainAlertExitCollider = exitBox;
        controller->mf_TargetTime = 3.0f;
    }
    engine::GameObject* arm;
    engine::GameObject* redFx;
    engine::GameObject* greenFx;
    engine::BoxCollider* exitBox;
    TrainSignalController* controller;
};

TEST_F(SignalControllerTest, StartPutsTheArmAtTheAngleOfItsState) {
    // Must be set before the first frame, because start-up turns the state into an arm angle:
    // Yellow gives 45 degrees about x, and the next test sees Green end at 90.
    controller->mCurrentSignal = e_TRAIN_SIGNAL::Yellow;
    Run(1);
    EXPECT_NEAR(arm->transform().localEulerAngles().x, 45.0f, 0.01f);
    EXPECT_FALSE(redFx->activeSelf());
    EXPECT_FALSE(greenFx->activeSelf());
}

TEST_F(SignalControllerTest, RedClearsItselfAfterTheTargetTime) {
    Run(1);
    controller->SetSignaltoRed();
    EXPECT_TRUE(redFx->activeSelf());
    EXPECT_TRUE(controller->mb_IsEnableUpdate);
    // The target is 3 s, so 2.8 s must still show red and 3.1 s must show green.
    RunFor(2.8);
    EXPECT_EQ(controller->mCurrentSignal, e_TRAIN_SIGNAL::Red);
    EXPECT_TRUE(exitBox->enabled());
    RunFor(0.3);
    EXPECT_EQ(controller->mCurrentSignal, e_TRAIN_SIGNAL::Green);
    EXPECT_FALSE(controller->mb_IsEnableUpdate);
    // The timer returns to zero and the update flag drops, so the next red counts its full time
    // from the start.
    EXPECT_FLOAT_EQ(controller->mf_Timer, 0.0f);
    EXPECT_FALSE(exitBox->enabled());
    EXPECT_FALSE(redFx->activeSelf());
    EXPECT_TRUE(greenFx->activeSelf());
    RunFor(0.6);
    EXPECT_NEAR(arm->transform().localEulerAngles().x, 90.0f, 0.5f);
    RunFor(5.0);
    EXPECT_FALSE(greenFx->activeSelf());
}

} // namespace
