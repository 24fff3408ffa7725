/*
 * Drives simulated trains over short hand-laid tracks and checks where the rails take them:
 * through a switch, up against a dead end, and onto a section moved after the simulation has
 * begun. The switch fixture lays an approach and two branches from the same point; its tests set
 * the rails, drive a distance, then compare the front's piece and the bodies' positions. There the
 * front starts 12 m along the approach with the carriage 10 m behind. The last test checks arc
 * geometry without a train.
 */
#include <cmath>

#include "physics_scene.h"

using namespace engine;
using physics_test::PhysicsTest;

namespace {

// Approach A (0..20 m along +Z), then a switch: B straight on, C curving right.
class SwitchTest : public PhysicsTest {
protected:
    void SetUp() override {
        approach = Straight({0, 0, 0}, 20.0f);
        through = Straight({0, 0, 20}, 60.0f);
        diverging = Arc({0, 0, 20}, 60.0f, 80.0f);
        train = MakeTrain(12.0f, 1000.0f);
        carriage = Body(train.root, "Carriage", {0.0f, 1.5f, 2.0f}, 500.0f);
    }

    void Throw(bool diverge) {
        through->SetRailsEnabled(!diverge);
        diverging->SetRailsEnabled(diverge);
    }

    /// Drives at `speed` until the front has moved `metres` along the track.
    void Drive(float speed, float metres) {
        // Rounds up to whole fixed steps, so a drive can overshoot by up to one step of travel.
        // The wider tolerances on z in the tests leave room for that.
        const int steps = static_cast<int>(std::ceil(std::abs(metres / speed) / Clock::kFixedDeltaTime));
        for (int i = 0; i < steps; ++i) {
            // Set again before each step because a step can change the speed: at a dead end it
            // reads 0 afterwards.
            train.vehicle->SetSpeed(speed);
            Step();
        }
    }

    RailPiece* approach = nullptr;
    RailPiece* through = nullptr;
    RailPiece* diverging = nullptr;
    Train train;
    RigidBody* carriage = nullptr;
};

TEST_F(SwitchTest, TrainTakesTheBranchWhoseRailsAreEnabled) {
    // Straight on comes up twice, so the last pass shows that the curve left nothing behind. Each
    // pass takes the front from 12 m to about 42 m, 22 m beyond the switch.
    for (bool diverge : {false, true, false}) {
        SCOPED_TRACE(diverge ? "diverging" : "through");
        Throw(diverge);
        Drive(10.0f, 30.0f);
        EXPECT_EQ(train.vehicle->frontPiece(), diverge ? diverging : through);
        const glm::vec3 p = train.engineBody->transform().position();
        if (diverge) {
            EXPECT_GT(p.x, 0.5f) << "curved right";
            EXPECT_GT(train.engineBody->transform().forward().x, 0.1f) << "faces along the curve";
        } else {
            EXPECT_NEAR(p.x, 0.0f, 1e-3f);
        }
        // Back to the start for the next case.
        Drive(-10.0f, 30.0f);
        EXPECT_EQ(train.vehicle->frontPiece(), approach);
    }
}

TEST_F(SwitchTest, TrailingBodiesFollowTheFrontsBranchAfterTheSwitchIsThrownBack) {
    Throw(true);
    Drive(10.0f, 12.0f); // front past the switch point, carriage still before it
    ASSERT_EQ(train.vehicle->frontPiece(), diverging);
    // The front is now near 24 m and the carriage near 14 m, so the switch changes between them.
    // The carriage must keep to the piece the front took, not pick a branch by the rails enabled
    // when it arrives.
    Throw(false);
    Drive(10.0f, 20.0f);
    // The carriage is about 14 m into the curve, which at a radius of 80 m puts it roughly 14 * 14
    // / 160 = 1.2 m to the side.
    EXPECT_GT(carriage->transform().position().x, 0.3f) << "the carriage followed onto the curve";
    const float gap =
        glm::length(train.engineBody->transform().position() - carriage->transform().position());
    EXPECT_NEAR(gap, 10.0f, 0.1f) << "chord of 10 m along a gentle curve";

    // Reversing brings both back through the switch onto the approach.
    Drive(-10.0f, 32.0f);
    EXPECT_EQ(train.vehicle->frontPiece(), approach);
    EXPECT_NEAR(carriage->transform().position().x, 0.0f, 1e-3f);
    EXPECT_NEAR(train.engineBody->transform().position().z, 12.0f, 0.3f);

    // The switch was reset meanwhile: forward again goes straight on.
    Drive(10.0f, 30.0f);
    EXPECT_EQ(train.vehicle->frontPiece(), through);
    EXPECT_NEAR(train.engineBody->transform().position().x, 0.0f, 1e-3f);
}

TEST_F(SwitchTest, DeadEndHoldsTheTrainAndLetsItBackAway) {
    through->SetRailsEnabled(false);
    diverging->SetRailsEnabled(false);
    // Asks for 30 m where only 8 m of rail lie ahead of the front.
    Drive(20.0f, 30.0f);
    EXPECT_TRUE(train.vehicle->atDeadEnd());
    EXPECT_EQ(train.vehicle->speed(), 0.0f);
    const glm::vec3 front = train.engineBody->transform().position();
    EXPECT_TRUE(std::isfinite(front.x) && std::isfinite(front.y) && std::isfinite(front.z));
    EXPECT_NEAR(front.z, 20.0f, 1e-3f) << "stands at the end of the rails";
    EXPECT_TRUE(std::isfinite(train.engineBody->velocity().z));

    Drive(-5.0f, 5.0f);
    EXPECT_FALSE(train.vehicle->atDeadEnd());
    EXPECT_NEAR(train.engineBody->transform().position().z, 15.0f, 0.2f);

    // A buffer stop behind holds too.
    Drive(-5.0f, 20.0f);
    // The carriage is what meets this end: it had backed to about 5 m, so it runs out of rail
    // while the engine body still stands near 10 m.
    EXPECT_TRUE(train.vehicle->atRearDeadEnd());
    EXPECT_NEAR(carriage->transform().position().z, 0.0f, 1e-3f);
}

TEST_F(PhysicsTest, MovingASectionToAnotherSectionsHeadJoinsThem) {
    GameObject* first = sim.CreateObject("SectionA");
    Straight({0, 0, 0}, 10.0f, 0.0f, 0.0f, &first->transform());
    Arc({0, 0, 10}, 20.0f, -40.0f, 0.0f, &first->transform());
    GameObject* second = sim.CreateObject("SectionB");
    second->transform().localPosition = {500.0f, 0.0f, 500.0f};
    RailPiece* next = Straight({0, 0, 0}, 100.0f, 0.0f, 0.0f, &second->transform());
    Train t = MakeTrain(5.0f, 1000.0f);
    Step();
    ASSERT_TRUE(t.vehicle->onTrack());

    // Lay the second section at the head of the first, wherever its curve ends.
    RailPiece* arc = first->GetComponentsInChildren<RailPiece>()[1];
    const TrackPose head = arc->geometry().EndPose();
    second->transform().localPosition = head.position;
    second->transform().localRotation = head.rotation;

    // The front has 25 m left on the first section, so 200 steps at 10 m/s reach the second only
    // if the fixed step is longer than 0.0125 s.
    for (int i = 0; i < 200; ++i) {
        t.vehicle->SetSpeed(10.0f);
        Step();
    }
    EXPECT_EQ(t.vehicle->frontPiece(), next);
    EXPECT_FALSE(t.vehicle->atDeadEnd());
    const glm::vec3 p = t.engineBody->transform().position();
    const TrackProjection onNext = next->geometry().Project(p);
    // The distance includes the body's height over the rails, so 1.5 within 0.01 allows only about
    // 0.17 m of sideways error.
    EXPECT_NEAR(onNext.distance, 1.5f, 0.01f) << "rides the moved section's rails";
}

TEST(RailGeometryTest, ArcsTurnBySignAndProjectBack) {
    for (float radius : {25.0f, -25.0f}) {
        RailGeometry g;
        g.kind = RailKind::Arc;
        g.radius = radius;
        // A quarter turn of radius 25 ends 25 m ahead and 25 m to the side, with the tangent
        // pointing fully sideways; the sign of the radius picks the side.
        g.length = 25.0f * 3.14159265f / 2.0f; // a quarter turn
        const TrackPose end = g.EndPose();
        EXPECT_NEAR(end.position.x, radius, 1e-3f);
        EXPECT_NEAR(end.position.z, 25.0f, 1e-3f);
        EXPECT_NEAR(end.tangent.x, radius > 0 ? 1.0f : -1.0f, 1e-4f);
        const TrackProjection back = g.Project(g.PoseAt(10.0f).position + glm::vec3(0, 1.0f, 0));
        EXPECT_NEAR(back.s, 10.0f, 1e-3f);
        EXPECT_NEAR(back.distance, 1.0f, 1e-4f);
    }
}

} // namespace
