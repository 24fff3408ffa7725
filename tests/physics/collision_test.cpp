/*
 * Drives trains into triggers and solid boxes and checks which callbacks arrive, on which objects
 * and how often. A test places its objects with the fixture's builders, attaches Recorder
 * components, advances the simulation in fixed steps and reads the counters. Positions are
 * predictable because speed times 0.02 s gives the movement per step, and many expected counts
 * rest on that arithmetic. Other tests cover a carriage leaving the rails, bodies moved by their
 * transforms, and raycasts.
 */
#include <cmath>

#include "physics_scene.h"

using namespace engine;
using physics_test::PhysicsTest;
using physics_test::Recorder;

namespace {

class CollisionTest : public PhysicsTest {
protected:
    // A level track 1000 long from the origin is laid before each test, so trains only need a z
    // position.
    void SetUp() override { Straight({0, 0, 0}, 1000.0f); }

    // The speed is written again before each step, so drag or contact cannot change the distance
    // by accumulating. The train moves about speed * 0.02 * steps: 25 for 100 steps is 50.
    void Drive(Train& t, float speed, int steps) {
        for (int i = 0; i < steps; ++i) {
            t.vehicle->SetSpeed(speed);
            Step();
        }
    }
};

TEST_F(CollisionTest, FastTrainEntersAndLeavesAThinTriggerExactlyOnce) {
    // A short collider at top speed moves 0.5 m a step, more than its own length plus the
    // trigger's depth: only a swept test can see the overlap. Several phases of the trigger
    // against the step grid.
    for (int phase = 0; phase < 5; ++phase) {
        SCOPED_TRACE(phase);
        Train t = MakeTrain(10.0f, 1000.0f, 0.0f, 0.0f, {2.0f, 2.0f, 0.1f});
        auto* onEngine = t.engineBody->gameObject().AddComponent<Recorder>();
        auto* onCollider = t.collider->gameObject().AddComponent<Recorder>();
        // The gate's centre shifts from 40.00 to 40.44 in steps of 0.11, which samples most of one
        // 0.5 step of movement.
        BoxCollider* gate =
            Box("Gate", {0.0f, 1.5f, 40.0f + static_cast<float>(phase) * 0.11f}, {4.0f, 4.0f, 0.2f}, true);
        auto* onGate = gate->gameObject().AddComponent<Recorder>();

        // Moves the engine from z = 10 to 60, well past every gate position.
        Drive(t, 25.0f, 100);
        EXPECT_EQ(onEngine->triggerEnters, 1);
        EXPECT_EQ(onEngine->triggerExits, 1);
        // The collider sits on a child object, yet the body's own object must receive the event as
        // well.
        EXPECT_EQ(onEngine->lastOther, gate);
        EXPECT_EQ(onCollider->triggerEnters, 1) << "the collider's own object hears it too";
        EXPECT_EQ(onCollider->triggerExits, 1);
        EXPECT_EQ(onGate->triggerEnters, 1);
        EXPECT_EQ(onGate->triggerExits, 1);
        EXPECT_EQ(onGate->lastOther, t.collider);
        EXPECT_EQ(onEngine->collisionEnters, 0);
        // The next phase builds a new train at the same place, so the old train and gate have to
        // go first.
        sim.Destroy(t.root);
        sim.Destroy(&gate->gameObject());
        Step();
    }
}

TEST_F(CollisionTest, ContactWithAnObstacleCarriesPointsOnItsFace) {
    Train t = MakeTrain(10.0f, 1000.0f, 0.0f, 0.0f, {2.0f, 2.0f, 6.0f});
    auto* onEngine = t.engineBody->gameObject().AddComponent<Recorder>();
    // The near face is at 25.5 - 0.5 = 25. The train's front starts at 10 + 3 = 13, so the gap is
    // 12.
    BoxCollider* block = Box("Block", {0.0f, 1.5f, 25.5f}, {3.0f, 3.0f, 1.0f}, false);
    auto* onBlock = block->gameObject().AddComponent<Recorder>();

    int steps = 0;
    // At 0.1 a step the gap of 12 closes in about 120 steps; the limit of 200 ends the loop if no
    // contact is ever reported.
    while (onEngine->collisionEnters == 0 && steps++ < 200) {
        t.vehicle->SetSpeed(5.0f);
        Step();
    }
    ASSERT_EQ(onEngine->collisionEnters, 1);
    const Collision& c = onEngine->lastCollision;
    EXPECT_EQ(c.collider, block);
    EXPECT_EQ(c.gameObject, &block->gameObject());
    ASSERT_FALSE(c.contacts.empty());
    for (const ContactPoint& p : c.contacts) {
        EXPECT_NEAR(p.point.z, 25.0f, 0.2f) << "at the block's near face";
        EXPECT_LT(p.normal.z, -0.9f) << "pointing from the block toward the train";
    }
    // The other object's velocity minus the receiver's own: 0 - 5 = -5.
    EXPECT_NEAR(c.relativeVelocity.z, -5.0f, 1e-3f);
    EXPECT_EQ(onBlock->collisionEnters, 1);
    // The block gets the same contact seen from its side, with the normal reversed.
    EXPECT_GT(onBlock->lastCollision.contacts.front().normal.z, 0.9f);

    // Staying in contact is no new entry; backing away is one exit on each side.
    Drive(t, 1.0f, 5);
    EXPECT_EQ(onEngine->collisionEnters, 1);
    // Twenty steps at -5 back the train off by 2, enough to separate it from the block.
    Drive(t, -5.0f, 20);
    EXPECT_EQ(onEngine->collisionExits, 1);
    EXPECT_EQ(onBlock->collisionExits, 1);
}

TEST_F(CollisionTest, DisabledOrDestroyedCollidersEndContactsWithoutExit) {
    Train t = MakeTrain(10.0f, 1000.0f, 0.0f, 0.0f, {2.0f, 2.0f, 4.0f}); // collider spans z +- 2
    auto* onEngine = t.engineBody->gameObject().AddComponent<Recorder>();
    BoxCollider* zone = Box("Zone", {0.0f, 1.5f, 30.0f}, {4.0f, 4.0f, 20.0f}, true); // z 20..40
    auto* onZone = zone->gameObject().AddComponent<Recorder>();
    BoxCollider* later = Box("Later", {0.0f, 1.5f, 60.0f}, {4.0f, 4.0f, 4.0f}, true);
    auto* onLater = later->gameObject().AddComponent<Recorder>();

    Drive(t, 5.0f, 100); // engine at z = 20, inside the zone
    ASSERT_EQ(onEngine->triggerEnters, 1);
    zone->SetEnabled(false);
    Drive(t, 5.0f, 10);
    EXPECT_EQ(onEngine->triggerExits, 0) << "disabling delivers no exit";
    EXPECT_EQ(onZone->triggerExits, 0);
    zone->SetEnabled(true);
    Step();
    // The train has been inside the zone all along, so this second entry comes from enabling the
    // collider and not from movement.
    EXPECT_EQ(onEngine->triggerEnters, 2) << "enabling while inside is a fresh entry";
    EXPECT_EQ(onZone->triggerEnters, 2);
    // The collider's rear end is now at about 49, beyond the zone's end at 40, and its front at 53
    // has not reached "Later", which starts at 58.
    Drive(t, 5.0f, 300); // z = 51, out of the zone
    EXPECT_EQ(onEngine->triggerExits, 1);

    // A train whose collider is switched off passes the next trigger unseen.
    t.collider->SetEnabled(false);
    // Another 30 takes the engine to about 81, so the collider is clear of "Later" when it is
    // enabled again and no entry follows from that.
    Drive(t, 5.0f, 300); // past "Later"
    EXPECT_EQ(onLater->triggerEnters, 0);
    EXPECT_EQ(onEngine->triggerEnters, 2);
    t.collider->SetEnabled(true);

    // Back into the zone, then its object is destroyed while overlapping: no exit to anyone.
    Drive(t, -5.0f, 500); // z = 31
    EXPECT_EQ(onLater->triggerEnters, 1);
    EXPECT_EQ(onLater->triggerExits, 1);
    // Two entries from before, one for crossing "Later" on the way back and one for the zone
    // again.
    ASSERT_EQ(onEngine->triggerEnters, 4);
    const int exits = onEngine->triggerExits;
    int zoneExitsAfterDestroy = 0;
    // The recorder goes away with the zone's object, so a late exit call is counted in this local
    // variable, which can still be read afterwards.
    onZone->callsOut = &zoneExitsAfterDestroy;
    sim.Destroy(&zone->gameObject());
    // Moves the engine on to about z = 11, out of the space the zone filled, where a leftover pair
    // would have reported its exit.
    Drive(t, -5.0f, 200);
    EXPECT_EQ(onEngine->triggerExits, exits);
    EXPECT_EQ(zoneExitsAfterDestroy, 0);
    // Neither the destroyed zone nor "Later" may leave a pair behind in the module.
    EXPECT_EQ(physics.pairCount(), 0u);
}

TEST_F(CollisionTest, ReleasedCarriageLeavesTheRailsAndFallsButTheEngineStays) {
    Train t = MakeTrain(20.0f, 1000.0f, 0.0f, 0.0f, {2.0f, 2.0f, 6.0f});
    RigidBody* carriage = Body(t.root, "Carriage", {0.0f, 2.5f, 10.0f}, 500.0f);
    carriage->gameObject().AddComponent<BoxCollider>(glm::vec3(0.0f), glm::vec3(2.0f, 2.0f, 6.0f));
    // Both bodies lose their constraints below, but the carriage alone has this flag, and it alone
    // is expected to leave the vehicle.
    carriage->leavesRailsWhenReleased = true;
    carriage->constraints = RigidbodyConstraints::FreezeRotation;
    t.engineBody->constraints = RigidbodyConstraints::FreezePositionY;
    Drive(t, 5.0f, 10);
    ASSERT_EQ(t.vehicle->bodies().size(), 2u);

    carriage->constraints = RigidbodyConstraints::None;
    t.engineBody->constraints = RigidbodyConstraints::None;
    const float carriageY = carriage->transform().position().y;
    const float engineY = t.engineBody->transform().position().y;
    Drive(t, 5.0f, 1);
    EXPECT_TRUE(carriage->derailed());
    EXPECT_EQ(carriage->vehicle(), nullptr);
    EXPECT_NEAR(carriage->velocity().z, 5.0f, 0.5f) << "leaves with the speed it had";
    // Free fall for these 1.2 s would be about 7, more than the starting height of 2.5, so ending
    // above 0.5 means that something stopped the carriage.
    Drive(t, 5.0f, 60);

    EXPECT_LT(carriage->transform().position().y, carriageY - 0.5f) << "fell under gravity";
    EXPECT_GT(carriage->transform().position().y, 0.5f) << "landed on the ground";
    EXPECT_FALSE(t.engineBody->derailed());
    EXPECT_EQ(t.vehicle->bodies().size(), 1u);
    EXPECT_NEAR(t.engineBody->transform().position().y, engineY, 1e-4f);
    EXPECT_NEAR(t.engineBody->velocity().z, 5.0f, 1e-4f);
}

TEST_F(CollisionTest, MovedStaticTriggerIsMetAtItsNewPlace) {
    Train t = MakeTrain(10.0f, 1000.0f, 0.0f, 0.0f, {2.0f, 2.0f, 4.0f});
    auto* onEngine = t.engineBody->gameObject().AddComponent<Recorder>();
    GameObject* section = sim.CreateObject("Section");
    BoxCollider* gate = Box("Gate", {0.0f, 1.5f, 30.0f}, {4.0f, 4.0f, 1.0f}, true);
    gate->transform().SetParent(&section->transform());
    // One step with the gate at its old place, so that the move below changes a collider the
    // simulation has already run with.
    Step();
    // Moves the parent and leaves the gate's own local position alone, so the change has to be
    // picked up through the hierarchy.
    section->transform().localPosition = {0.0f, 0.0f, 50.0f}; // laid further ahead, gate at z = 80

    Drive(t, 10.0f, 300); // engine from z = 10 to 70
    EXPECT_EQ(onEngine->triggerEnters, 0) << "nothing left at the old place";
    // Twenty more takes the engine to 90, past the gate at 80, for one entry and one exit.
    Drive(t, 10.0f, 100);
    EXPECT_EQ(onEngine->triggerEnters, 1);
    EXPECT_EQ(onEngine->triggerExits, 1);
}

TEST_F(CollisionTest, KinematicBodyMovedByItsTransformMeetsTriggersAndTrains) {
    Train t = MakeTrain(10.0f, 1000.0f, 0.0f, 0.0f, {2.0f, 2.0f, 4.0f});
    auto* onEngine = t.engineBody->gameObject().AddComponent<Recorder>();
    // A scripted vehicle coming the other way, moved only through its transform.
    GameObject* other = sim.CreateObject("Traffic");
    other->transform().localPosition = {0.0f, 1.5f, 60.0f};
    other->AddComponent<RigidBody>()->isKinematic = true;
    other->AddComponent<BoxCollider>(glm::vec3(0.0f), glm::vec3(2.0f, 2.0f, 4.0f));
    auto* onOther = other->AddComponent<Recorder>();
    BoxCollider* clear = Box("Clear", {0.0f, 1.5f, 40.0f}, {4.0f, 4.0f, 0.5f}, true);
    auto* onClear = clear->gameObject().AddComponent<Recorder>();

    // The facing ends are 58 - 12 = 46 apart and close by 0.1 a step, so contact comes after about
    // 460 steps; 600 is the upper limit.
    for (int i = 0; i < 600 && onEngine->collisionEnters == 0; ++i) {
        other->transform().localPosition.z -= 0.1f; // 5 m/s
        Step();
    }
    EXPECT_EQ(onClear->triggerEnters, 1) << "a transform-driven body sets off triggers";
    EXPECT_EQ(onOther->triggerExits, 1);
    ASSERT_EQ(onEngine->collisionEnters, 1);
    EXPECT_EQ(onEngine->lastCollision.gameObject, other);
    // No velocity is ever set on the other body, so the -5 has to come from its movement: 0.1 per
    // 0.02 s step.
    EXPECT_NEAR(onEngine->lastCollision.relativeVelocity.z, -5.0f, 0.01f);
    EXPECT_FALSE(onEngine->lastCollision.contacts.empty());
    EXPECT_EQ(onOther->collisionEnters, 1);
    EXPECT_FALSE(other->GetComponent<RigidBody>()->derailed());
    EXPECT_NEAR(other->transform().position().y, 1.5f, 1e-5f) << "a kinematic body never falls";
}

TEST_F(CollisionTest, RaycastHitsSolidCollidersAndSkipsTriggers) {
    Box("Trigger", {0.0f, 5.0f, 0.0f}, {2.0f, 2.0f, 2.0f}, true);
    BoxCollider* floor = Box("Floor", {0.0f, 0.0f, 0.0f}, {10.0f, 1.0f, 10.0f}, false);
    Step();
    auto hit = physics.Raycast({0.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 20.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, floor);
    // The floor is 1 thick and centred on y = 0, so its top is at 0.5, which is 9.5 below the
    // ray's start.
    EXPECT_NEAR(hit->point.y, 0.5f, 1e-3f);
    EXPECT_NEAR(hit->distance, 9.5f, 1e-3f);
    auto withTriggers = physics.Raycast({0.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 20.0f, true);
    ASSERT_TRUE(withTriggers);
    // With the last argument true the trigger counts too, and its top at 5 + 1 = 6 is met before
    // the floor.
    EXPECT_NEAR(withTriggers->point.y, 6.0f, 1e-3f);
}

} // namespace
