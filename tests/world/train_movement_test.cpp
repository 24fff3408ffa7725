// The speed model, the drive and brake torque, the constraint switch, the station-stop check,
// the doors and the distance.

#include <cmath>

#include "run/run_policy.h"
#include "world/train_wheels_script.h"
#include "world/train_world_fixture.h"

using testing_support::TrainWorldFixture;

using testing_support::kFrame;

namespace {

class TrainMovementTest : public TrainWorldFixture {};

/// A torque added in a frame of the fixture counts for the frame's share of a physics step.
constexpr float kShare = kFrame / engine::Clock::kFixedDeltaTime;
/// The part of the way a blend at `rate` per second covers in one frame.
float Blend(float rate) {
    return 1.0f - std::exp(-rate * kFrame);
}

TEST_F(TrainMovementTest, SpeedIsTheSquaredWheelVelocityDividedByFiveInWholeUnits) {
    struct Case {
        float velocity;
        float speed;
    };
    const Case cases[] = {{0.0f, 0.0f},   {2.0f, 0.0f},   {2.3f, 1.0f},
                          {10.0f, 20.0f}, {20.0f, 80.0f}, {-10.0f, 20.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.velocity);
        SetWheelSpeed(c.velocity);
        Frame();
        EXPECT_EQ(movement->m_fTrainSpeed, c.speed);
    }
    // Held before the run starts: no measurement and no drive.
    GlobalVariables::mGameState = eGAME_STATE::InitialDelay;
    movement->_fTrainMoveVelocity = 7.0f;
    SetWheelSpeed(20.0f);
    gpm->f_DiffInSpeed = 1.0f;
    Frame();
    EXPECT_EQ(movement->m_fTrainSpeed, 20.0f);
    EXPECT_EQ(movement->_fTrainMoveVelocity, 0.0f);
    EXPECT_EQ(wheels[0]->pendingTorque(), glm::vec3(0.0f));
}

TEST_F(TrainMovementTest, DriveBlendsOncePerWheelAtARateSetBySpeedBand) {
    struct Case {
        float speedValue;
        float rate;
    };
    // Squared velocities just above 5 x speed give exactly that speed value.
    const Case cases[] = {{0.0f, 0.009f}, {4.0f, 0.009f}, {5.0f, 0.001f}, {40.0f, 0.001f}, {41.0f, 0.0001f}};
    gpm->f_DiffInSpeed = 1.0f; // target torque 100, cap 100
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speedValue);
        movement->_fTrainMoveVelocity = 0.0f;
        SetWheelSpeed(std::sqrt(5.0f * c.speedValue + 0.5f));
        Frame();
        ASSERT_EQ(movement->m_fTrainSpeed, c.speedValue);
        EXPECT_FLOAT_EQ(movement->dragSpeed, c.rate);
        EXPECT_FLOAT_EQ(movement->fTrainMaximumTorque, 100.0f);
        EXPECT_FLOAT_EQ(movement->currentMaxSpeed, 100.0f);
        const float first = 100.0f * Blend(c.rate);
        const float second = first + (100.0f - first) * Blend(c.rate);
        EXPECT_NEAR(wheels[0]->pendingTorque().x, first * kShare, 1e-6f);
        EXPECT_NEAR(wheels[1]->pendingTorque().x, second * kShare, 1e-6f);
        EXPECT_NEAR(movement->_fTrainMoveVelocity, second, 1e-6f);
    }
}

TEST_F(TrainMovementTest, ThrottleZeroOnlyCoastsFromTheFloorAndTheBrakeOverridesTheDrive) {
    // Just after a brake release the drive is at -5; forward drive restarts from the 0.1 floor,
    // and with the cap at 0 no torque is added at all.
    SetWheelSpeed(3.0f);
    gpm->f_DiffInSpeed = 0.0f;
    movement->_fTrainMoveVelocity = -5.0f;
    Frame();
    // The first wheel lifts it to the floor, the second blends it a hair toward the target 0.
    EXPECT_NEAR(movement->_fTrainMoveVelocity, 0.1f, 1e-4f);
    EXPECT_GT(movement->_fTrainMoveVelocity, 0.0f);
    EXPECT_EQ(movement->currentMaxSpeed, 0.0f);
    EXPECT_EQ(wheels[0]->pendingTorque(), glm::vec3(0.0f));

    // The throttle's share of the top speed is the cap; at the cap the train coasts.
    gpm->f_DiffInSpeed = 0.2f;
    SetWheelSpeed(std::sqrt(5.0f * 20.0f + 0.5f));
    Frame();
    EXPECT_FLOAT_EQ(movement->currentMaxSpeed, 20.0f);
    EXPECT_EQ(wheels[0]->pendingTorque(), glm::vec3(0.0f));
    SetWheelSpeed(std::sqrt(5.0f * 19.0f + 0.5f));
    Frame();
    EXPECT_GT(wheels[0]->pendingTorque().x, 0.0f);

    // The brake: -5 on every wheel whatever the throttle.
    gpm->f_DiffInSpeed = 1.0f;
    gpm->mb_IsBreak = true;
    Frame();
    EXPECT_TRUE(movement->ISBreak);
    EXPECT_EQ(movement->_fTrainMoveVelocity, -5.0f);
    for (auto* w : wheels) {
        EXPECT_NEAR(w->pendingTorque().x, -5.0f * kShare, 1e-5f);
        EXPECT_EQ(w->pendingTorque().y, 0.0f);
    }
    gpm->mb_IsBreak = false;

    // Only the driving state drives.
    GlobalVariables::mGameState = eGAME_STATE::Pause;
    Frame();
    EXPECT_EQ(wheels[0]->pendingTorque(), glm::vec3(0.0f));
}

TEST_F(TrainMovementTest, ReverseDriveBrakesFastWhileRollingThenCreepsBackBelowFive) {
    // Rolling forward first, so the speedometer does not see a standing train on the switch.
    SetWheelSpeed(10.0f);
    Frame();
    LevelEnabler::TrainDirection = -1;
    LevelEnabler::ReverseDone = false;
    gpm->f_DiffInSpeed = 1.0f; // target 50 backwards

    // Still rolling forward at speed 20.
    movement->_fTrainMoveVelocity = 0.0f;
    Frame();
    ASSERT_FALSE(LevelEnabler::ReverseDone);
    EXPECT_FLOAT_EQ(movement->dragSpeed, 5.0f);
    EXPECT_FLOAT_EQ(movement->fTrainMaximumTorque, 50.0f);
    EXPECT_NEAR(wheels[0]->pendingTorque().x, -50.0f * Blend(5.0f) * kShare, 1e-4f);

    // At rest the reversal is done: rate 10, and torque only below speed 5.
    LevelEnabler::ReverseDone = true;
    movement->_fTrainMoveVelocity = 0.0f;
    SetWheelSpeed(std::sqrt(5.0f * 4.0f + 0.5f));
    Frame();
    EXPECT_FLOAT_EQ(movement->dragSpeed, 10.0f);
    EXPECT_LT(wheels[0]->pendingTorque().x, 0.0f);
    SetWheelSpeed(std::sqrt(5.0f * 5.0f + 0.5f));
    Frame();
    EXPECT_EQ(wheels[0]->pendingTorque(), glm::vec3(0.0f));

    // No floor in reverse: a zero throttle blends the drive down towards 0.
    gpm->f_DiffInSpeed = 0.0f;
    movement->_fTrainMoveVelocity = -1.0f;
    SetWheelSpeed(0.0f);
    Frame();
    EXPECT_LT(movement->_fTrainMoveVelocity, 0.0f);
}

TEST_F(TrainMovementTest, EngineConstraintsFollowHeldAndDrivingStates) {
    using C = engine::RigidbodyConstraints;
    struct Step {
        eGAME_STATE state;
        bool kinematic;
        C constraints;
    };
    movement->ISKinematic = false;
    engineBody->constraints = C::FreezeRotation; // a marker: unchanged until a switch happens
    const Step steps[] = {
        {eGAME_STATE::GamePlay, false, C::FreezeRotation},
        {eGAME_STATE::Station, true, C::None},
        {eGAME_STATE::Crash, true, C::None},
        {eGAME_STATE::Instruction, false, C::FreezePositionY},
        {eGAME_STATE::LevelFailed, true, C::None},
        {eGAME_STATE::Share, true, C::None},
        {eGAME_STATE::Pause, false, C::FreezePositionY},
        {eGAME_STATE::ExitPopUp, true, C::None},
        {eGAME_STATE::GamePlay, false, C::FreezePositionY},
        {eGAME_STATE::InitialDelay, true, C::None},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(static_cast<int>(s.state));
        GlobalVariables::mGameState = s.state;
        Frame();
        EXPECT_EQ(movement->ISKinematic, s.kinematic);
        EXPECT_EQ(engineBody->constraints, s.constraints);
    }
}

TEST_F(TrainMovementTest, StationStopCountsOnlyAtRestInsideTheZoneAndIsLostWhileReversingOrCrashed) {
    TriggerPropertiesForTrain* zone = Volume("StopZone", eTRIGGER_STATE::StationStop);
    Run(1);
    struct Case {
        const char* what;
        float wheelVelocity;
        bool reversing;
        bool crashed;
        bool counted;
        bool zoneStillArmed;
    };
    const Case cases[] = {
        {"speed value 0 but still rolling at 2", 2.0f, false, false, false, true},
        {"rolling at 1.2", 1.2f, false, false, false, true},
        {"backing away after a crash", 0.5f, true, false, false, false},
        {"crash pending", 0.0f, false, true, false, false},
        {"at 1.0, slow enough", 1.0f, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GlobalVariables::mGameState = eGAME_STATE::GamePlay;
        ColliderOf(zone).SetEnabled(true);
        handler->OnTriggerEnter(ColliderOf(zone));
        ASSERT_TRUE(handler->mb_IsStationTriggered);
        gpm->isReverse = c.reversing;
        gpm->levelCrashed = c.crashed;
        SetWheelSpeed(c.wheelVelocity);
        const int before = gpm->stationsServed;
        Frame();
        EXPECT_EQ(gpm->stationsServed - before, c.counted ? 1 : 0);
        EXPECT_EQ(handler->mb_IsStationTriggered, c.zoneStillArmed);
        if (c.counted) {
            EXPECT_EQ(GlobalVariables::mGameState, eGAME_STATE::Station);
            EXPECT_FALSE(ColliderOf(zone).enabled()) << "a counted zone cannot count twice";
        }
        handler->mb_IsStationTriggered = false;
    }
    gpm->isReverse = false;
    gpm->levelCrashed = false;
}

TEST_F(TrainMovementTest, DoorsSlideOnThePlatformSideByTheirTravelAndNotInARace) {
    Doors d;
    for (auto* leaf : {&d._DoorLF, &d._DoorLB, &d._DoorRF, &d._DoorRB}) {
        *leaf = engine->CreateObject("Leaf", &movement->transform());
    }
    movement->_CompartmentDoors = {d};
    movement->_fDoorOpenXVal = 0.25f;
    movement->_fDoorOpenZVal = 0.5f;
    auto at = [](const engine::Ref<engine::GameObject>& o) {
        return o->transform().localPosition;
    };

    gpm->mb_IsStationLeftSide = true;
    movement->OpenDoor();
    RunFor(0.6);
    movement->OpenDoor();
    RunFor(0.6);
    EXPECT_NEAR(at(d._DoorLF).x, -0.5f, 1e-4f);
    EXPECT_NEAR(at(d._DoorLF).z, 1.0f, 1e-4f);
    EXPECT_NEAR(at(d._DoorLB).x, -0.5f, 1e-4f);
    EXPECT_NEAR(at(d._DoorLB).z, -1.0f, 1e-4f);
    EXPECT_EQ(at(d._DoorRF), glm::vec3(0.0f));
    movement->CloseDoor();
    RunFor(0.6);
    EXPECT_NEAR(at(d._DoorLF).x, -0.25f, 1e-4f);
    EXPECT_NEAR(at(d._DoorLF).z, 0.5f, 1e-4f);

    gpm->mb_IsStationLeftSide = false;
    movement->OpenDoor();
    RunFor(0.6);
    EXPECT_NEAR(at(d._DoorRF).x, 0.25f, 1e-4f);
    EXPECT_NEAR(at(d._DoorRF).z, 0.5f, 1e-4f);
    EXPECT_NEAR(at(d._DoorRB).z, -0.5f, 1e-4f);

    RunPolicy::Choose(*engine, RunKind::Race);
    movement->OpenDoor();
    RunFor(0.6);
    EXPECT_NEAR(at(d._DoorRF).x, 0.25f, 1e-4f);
    GlobalVariables::isMultiPlayerMode = false;
}

TEST_F(TrainMovementTest, DistanceIsTheEngineZInKilometresWithTwoDecimals) {
    engineBody->transform().localPosition = {0.0f, 0.0f, 1234.0f};
    Frame();
    EXPECT_NEAR(gpm->InGameDistance, 2.468f, 1e-4f);
    EXPECT_EQ(km->text, "2.47");
    engineBody->transform().localPosition = {0.0f, 0.0f, -30.0f};
    Frame();
    EXPECT_NEAR(gpm->InGameDistance, 2.468f, 1e-4f) << "behind the start nothing is written";
    RunPolicy::Choose(*engine, RunKind::Race);
    engineBody->transform().localPosition = {0.0f, 0.0f, 500.0f};
    Frame();
    EXPECT_NEAR(gpm->InGameDistance, 2.468f, 1e-4f) << "no distance in a race";
    GlobalVariables::isMultiPlayerMode = false;
}

TEST_F(TrainMovementTest, StartShowsTheDefaultLimitAndZonesChangeIt) {
    EXPECT_EQ(movement->m_iSpeedLimiterValue, 60);
    EXPECT_EQ(limitText->text, "60");
    TriggerPropertiesForTrain* board = Volume("Board40", eTRIGGER_STATE::SpeedLimiter);
    board->SpeedLimit = 40;
    handler->OnTriggerEnter(ColliderOf(board));
    EXPECT_EQ(movement->m_iSpeedLimiterValue, 40);
    EXPECT_EQ(limitText->text, "40");
    // Leaving a zone changes nothing: the limit holds until the next board.
    handler->OnTriggerExit(ColliderOf(board));
    EXPECT_EQ(movement->m_iSpeedLimiterValue, 40);
}

} // namespace

namespace {

TEST_F(TrainMovementTest, WheelDragHoldsTheTrainInHeldStatesAndBuildsUpUnderTheBrake) {
    auto* wheelScript = wheels[0]->gameObject().AddComponent<TrainWheelsScript>();
    Run(1);
    EXPECT_EQ(wheels[0]->maxAngularVelocity, 50.0f);

    struct Case {
        eGAME_STATE state;
        float drag;
    };
    const Case cases[] = {{eGAME_STATE::InitialDelay, 50.0f},  {eGAME_STATE::Station, 50.0f},
                          {eGAME_STATE::LevelComplete, 50.0f}, {eGAME_STATE::LevelFailed, 50.0f},
                          {eGAME_STATE::GamePlay, 0.0f},       {eGAME_STATE::Pause, 0.0f}};
    for (const Case& c : cases) {
        GlobalVariables::mGameState = c.state;
        Frame();
        EXPECT_EQ(wheels[0]->drag, c.drag) << static_cast<int>(c.state);
    }

    GlobalVariables::mGameState = eGAME_STATE::GamePlay;
    gpm->mb_IsBreak = true;
    Frame();
    EXPECT_NEAR(wheels[0]->drag, 3.0f * Blend(wheelScript->f_DragSpeed), 1e-6f);
    RunFor(10.0);
    EXPECT_GT(wheels[0]->drag, 2.9f);
    EXPECT_LE(wheels[0]->drag, 3.0f);
    gpm->mb_IsBreak = false;
    Frame();
    EXPECT_EQ(wheels[0]->drag, 0.0f);

    // Without a level-run controller (a menu scene) the wheels roll with a little drag.
    engine->Destroy(&gpm->gameObject());
    Run(1);
    Frame();
    EXPECT_FLOAT_EQ(wheels[0]->drag, 0.1f);
}

} // namespace
