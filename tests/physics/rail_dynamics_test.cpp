/*
 * Compares the motion of trains on rails with results worked out by hand. A train behaves as one
 * mass with one speed along the track: wheel torques, drag and gravity on its bodies combine into
 * that speed, and the bodies and wheels report velocities derived from it. The tests cover torque
 * per step and per frame, drag, gradients, the wheels' spin limit and velocities written from
 * outside. Where a formula assumes free-rolling wheels, their angular drag is set to zero first.
 */
#include <cmath>
#include <vector>

#include "physics_scene.h"

using namespace engine;
using physics_test::PhysicsTest;

namespace {

constexpr float kDt = Clock::kFixedDeltaTime;

class RailDynamicsTest : public PhysicsTest {
protected:
    // The track lies along x = 0; tests that need a gradient lay a second one to the side and move
    // the train there.
    void SetUp() override { Straight({0, 0, 0}, 2000.0f); }
};

TEST_F(RailDynamicsTest, ConstantWheelTorqueFromRestFollowsClosedForm) {
    const float bodyMass = 800.0f, wheelMass = 50.0f, r = 0.5f, torque = 120.0f;
    Train t = MakeTrain(20.0f, bodyMass, wheelMass, r);
    for (RigidBody* w : t.wheels) {
        w->angularDrag = 0.0f;
    }
    // Four discs: I / r^2 = m / 2 each.
    const float effectiveMass = bodyMass + 4.0f * wheelMass * 1.5f;
    // Each wheel pushes with torque / r, so the total is 4 * 120 / 0.5 = 960. The effective mass
    // is 800 + 4 * 50 * 1.5 = 1100.
    const float force = 4.0f * torque / r;
    const glm::vec3 engineStart = t.engineBody->transform().position();

    const int steps = 100;
    for (int i = 0; i < steps; ++i) {
        for (RigidBody* w : t.wheels) {
            // Has to be repeated for each step, because a step uses up the torque added before it.
            w->AddRelativeTorque({torque, 0.0f, 0.0f});
        }
        Step();
    }
    const float time = steps * kDt;
    // 960 * 2 / 1100 gives about 1.75 after the 100 steps, which last 2 s.
    const float expected = force * time / effectiveMass;
    EXPECT_NEAR(t.vehicle->speed(), expected, expected * 1e-4f);
    EXPECT_NEAR(t.vehicle->effectiveMass(), effectiveMass, 1e-2f);
    // Semi-implicit Euler: x = a dt^2 n (n + 1) / 2.
    const float travelled = force / effectiveMass * kDt * kDt * steps * (steps + 1) / 2.0f;
    // The sum over steps gives about 1.763, while the continuous formula would give 1.745; the
    // tolerance of 0.001 tells the two apart.
    EXPECT_NEAR(t.engineBody->transform().position().z - engineStart.z, travelled, 1e-3f);
    EXPECT_NEAR(t.engineBody->transform().position().y, engineStart.y, 1e-4f);

    // Every body reports the train's velocity; wheels spin at v / r about their own X axis.
    EXPECT_NEAR(glm::length(t.engineBody->velocity() - glm::vec3(0, 0, expected)), 0.0f, 1e-3f);
    const RigidBody& w0 = *t.wheels[0];
    EXPECT_NEAR(glm::length(w0.velocity()), expected, 1e-3f);
    EXPECT_NEAR(w0.angularVelocity().x, expected / r, 1e-3f);
    const float spin = std::fmod(travelled / r, 2.0f * 3.14159265f);
    const glm::quat expectedSpin = glm::angleAxis(spin, glm::vec3(1, 0, 0));
    // A quaternion and its negative describe the same rotation, so the sign of the dot product is
    // dropped.
    EXPECT_GT(std::abs(glm::dot(w0.transform().rotation(), expectedSpin)), 0.999f)
        << "the wheel's spin angle accumulates about its X axis";
}

TEST_F(RailDynamicsTest, TorqueAddedBetweenStepsIsAppliedOnceThenCleared) {
    // The wheels have no mass, so the body's 1000 is all there is to accelerate.
    Train t = MakeTrain(20.0f, 1000.0f, 0.0f, 0.5f);
    t.wheels[0]->AddRelativeTorque({50.0f, 0, 0});
    // The wheel is not yet turned, so its own X axis matches the world's and the two calls add up
    // to 100.
    t.wheels[0]->AddTorque({50.0f, 0, 0});
    Step();
    const float once = t.vehicle->speed();
    // 100 / 0.5 is a force of 200, which on a mass of 1000 for 0.02 s gives 0.004.
    EXPECT_NEAR(once, 100.0f / 0.5f / 1000.0f * kDt, 1e-6f);
    Step(5);
    EXPECT_NEAR(t.vehicle->speed(), once, 1e-6f);
}

/// Adds the same torque to each wheel in every frame's Update, as the game's drive does.
class FrameDrive : public Behaviour {
public:
    // Runs once per frame, not once per fixed step: a 0.1 s frame covers five steps, while a frame
    // shorter than 0.02 s may contain none.
    void Update() override {
        for (RigidBody* w : wheels) {
            w->AddRelativeTorque({torque, 0.0f, 0.0f});
        }
    }
    std::vector<RigidBody*> wheels;
    float torque = 0.0f;
};

struct FrameTimes {
    const char* name;
    std::vector<float> pattern; // frame times, repeated
};

// Joins the fixture, with its track and builders, to GoogleTest's parameter interface, so that
// each frame pattern runs as a test of its own.
class FrameRateDriveTest : public RailDynamicsTest, public ::testing::WithParamInterface<FrameTimes> {};

TEST_P(FrameRateDriveTest, ATorqueAddedEveryFramePushesByTimeNotByFrameCount) {
    const float bodyMass = 800.0f, r = 0.5f, torque = 120.0f;
    Train t = MakeTrain(20.0f, bodyMass, 0.0f, r);
    for (RigidBody* w : t.wheels) {
        w->angularDrag = 0.0f;
    }
    auto* drive = t.root->AddComponent<FrameDrive>();
    drive->wheels = t.wheels;
    drive->torque = torque;
    // Massless wheels add no inertia: 4 * 120 / 0.5 / 800 = 1.2.
    const float accel = 4.0f * torque / r / bodyMass;

    // A frame's torque is applied by the steps of the next frame, so the last frame's is pending.
    double elapsed = 0.0;
    float last = 0.0f;
    const std::vector<float>& pattern = GetParam().pattern;
    for (size_t i = 0; elapsed < 3.0; ++i) {
        last = pattern[i % pattern.size()];
        sim.Frame(last);
        elapsed += last;
    }
    // For frames of 0.1 s this is about 1.2 * (3.0 - 0.1) = 3.48.
    const double expected = accel * (elapsed - last);
    EXPECT_NEAR(t.vehicle->speed(), expected, expected * 2e-3);

    // Paused (time scale 0) the frames still run and add torque, but it counts for nothing: on
    // resuming only the frame before the pause still pushes, the train does not leap forward.
    const float before = t.vehicle->speed();
    sim.clock().timeScale = 0.0f;
    for (int i = 0; i < 30; ++i) {
        sim.Frame(pattern[0]);
    }
    sim.clock().timeScale = 1.0f;
    // Long enough for several fixed steps, so the torque still pending from before the pause takes
    // effect here. With 0.1 s frames it adds 1.2 * 0.1 = 0.12.
    sim.Frame(0.1f);
    EXPECT_NEAR(t.vehicle->speed(), before + accel * last, 1e-3f);
}

// The rates lie on both sides of the 0.02 s step: some frames hold several steps and others are
// shorter than one, and the last pattern mixes the two.
INSTANTIATE_TEST_SUITE_P(
    Rates, FrameRateDriveTest,
    ::testing::Values(FrameTimes{"fps10", {0.1f}}, FrameTimes{"fps30", {1.0f / 30.0f}},
                      FrameTimes{"fps60", {1.0f / 60.0f}}, FrameTimes{"fps144", {1.0f / 144.0f}},
                      FrameTimes{"spikes", {1.0f / 60.0f, 1.0f / 60.0f, 0.25f, 1.0f / 60.0f, 0.007f}}),
    [](const ::testing::TestParamInfo<FrameTimes>& p) { return p.param.name; });

struct DragCase {
    float drag;
    int steps;
};

class DragRuleTest : public RailDynamicsTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(DragRuleTest, SpeedDecaysByOneMinusDragTimesStep) {
    const DragCase c = GetParam();
    Train t = MakeTrain(20.0f, 1000.0f, 40.0f, 0.5f);
    // Every body and every wheel's spin gets the same drag, so the whole train slows by one common
    // factor and the masses cancel out.
    t.engineBody->drag = c.drag;
    for (RigidBody* w : t.wheels) {
        w->drag = c.drag;
        w->angularDrag = c.drag;
    }
    const float v0 = 10.0f;
    t.engineBody->SetVelocity({0, 0, v0});
    Step(c.steps);
    // Drag 3 gives 0.94 per step, so 10 falls to about 2.13 after 25 steps. Drag 50 gives exactly
    // zero in one step, and 1000 would give -19, which the lower limit turns into a stop instead
    // of a reversal.
    const float expected = v0 * std::pow(std::max(0.0f, 1.0f - c.drag * kDt), static_cast<float>(c.steps));
    EXPECT_NEAR(t.vehicle->speed(), expected, 1e-4f);
    EXPECT_TRUE(std::isfinite(t.engineBody->transform().position().z));
}

INSTANTIATE_TEST_SUITE_P(Drags, DragRuleTest,
                         ::testing::Values(DragCase{0.0f, 10}, DragCase{0.5f, 10}, DragCase{3.0f, 25},
                                           DragCase{50.0f, 1}, DragCase{1000.0f, 3}));

TEST_F(RailDynamicsTest, DragOfTheHeavyBodyHoldsTheWholeTrainOnAGradient) {
    Straight({10, 0, 0}, 200.0f, 0.0f, 0.02f);
    Train t = MakeTrain(0.0f, 1000.0f, 40.0f, 0.5f);
    t.root->transform().localPosition = {10.0f, 0.0f, 20.0f};
    // Only the engine body is changed. With 50 * 0.02 = 1 its drag takes away its whole speed in a
    // step, which has to hold the wheels too.
    t.engineBody->drag = 50.0f;
    const glm::vec3 start = t.engineBody->transform().position();
    Step(250);
    // Without that drag the train would roll more than 2 in these 5 s.
    EXPECT_LT(glm::length(t.engineBody->transform().position() - start), 0.05f);
}

TEST_F(RailDynamicsTest, WheelAngularVelocityCapsTheSpeed) {
    for (float maxAngular : {7.0f, 50.0f}) {
        // The two trains start at z = 90 and z = 520.
        Train t = MakeTrain(20.0f + maxAngular * 10.0f, 500.0f, 20.0f, 0.5f);
        for (RigidBody* w : t.wheels) {
            w->maxAngularVelocity = maxAngular;
        }
        for (int i = 0; i < 200; ++i) {
            for (RigidBody* w : t.wheels) {
                // Far more torque than needed: the speed would rise by over 1 per step, so both
                // limits are reached long before the 200 steps end.
                w->AddRelativeTorque({5000.0f, 0, 0});
            }
            Step();
        }
        // The limit is the spin limit times the radius: 7 * 0.5 = 3.5 and 50 * 0.5 = 25.
        EXPECT_NEAR(t.vehicle->speed(), maxAngular * 0.5f, 1e-4f) << "cap " << maxAngular;
        EXPECT_NEAR(t.wheels[0]->angularVelocity().x, maxAngular, 1e-3f);
        sim.Destroy(t.root);
        Step();
    }
}

TEST_F(RailDynamicsTest, GravityPullsAlongTheGradient) {
    const float gradient = 0.05f;
    Straight({50, 0, 0}, 500.0f, 0.0f, gradient);
    Train t = MakeTrain(0.0f, 1000.0f, 50.0f, 0.5f);
    // The rails have risen 200 * 0.05 = 10 at this distance, so the root is lifted by the same
    // amount.
    t.root->transform().localPosition = {50.0f, 200.0f * gradient, 200.0f};
    for (RigidBody* w : t.wheels) {
        w->angularDrag = 0.0f;
    }
    const float startY = t.engineBody->transform().position().y;
    Step(100);
    // The gradient is rise over horizontal run, so the part of gravity along the track needs the
    // sine, about 0.0499 for 0.05.
    const float sine = gradient / std::sqrt(1.0f + gradient * gradient);
    const float masses = 1000.0f + 4 * 50.0f;
    // Each wheel adds half its mass for spinning up. That resists motion but is not pulled by
    // gravity, so 1200 drives 1300 and the speed after 2 s is about -0.90.
    const float effective = masses + 4 * 25.0f;
    const float expected = -9.81f * sine * masses / effective * 100 * kDt;
    EXPECT_NEAR(t.vehicle->speed(), expected, std::abs(expected) * 1e-3f);
    EXPECT_LT(t.engineBody->transform().position().y, startY) << "rolled back down the slope";
    // Bodies keep their height above the rails as the rails drop.
    const TrackPose p = t.vehicle->frontPose();
    EXPECT_NEAR(p.tangent.y, sine, 1e-4f);
}

TEST_F(RailDynamicsTest, GameVelocityWritesSetTheTrainSpeed) {
    Train t = MakeTrain(20.0f, 1000.0f, 40.0f, 0.5f);
    for (RigidBody* w : t.wheels) {
        w->angularDrag = 0.0f;
    }
    t.engineBody->SetVelocity({0, 0, 6.0f});
    Step();
    EXPECT_NEAR(t.vehicle->speed(), 6.0f, 1e-4f);
    // The newest write wins, as when the game zeroes every body in turn.
    t.engineBody->SetVelocity({0, 0, 3.0f});
    // Written after the engine's velocity, so this one counts: 2 rad/s at radius 0.5 is a speed of
    // 1, not 3.
    t.wheels[2]->SetAngularVelocity({2.0f, 0, 0});
    Step();
    EXPECT_NEAR(t.vehicle->speed(), 1.0f, 1e-4f);
    for (RigidBody* b : t.vehicle->bodies()) {
        b->SetVelocity(glm::vec3(0.0f));
        b->SetAngularVelocity(glm::vec3(0.0f));
    }
    Step();
    // Compared exactly, since zero written to every body must leave no remainder.
    EXPECT_EQ(t.vehicle->speed(), 0.0f);
}

} // namespace
