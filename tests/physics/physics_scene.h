/*
 * Shared base for the physics tests: a fixture that owns an engine with the physics module,
 * builders that fill the scene, and a behaviour that records callbacks. A test builds track first,
 * then trains and boxes, attaches recorders where it wants to listen, and advances time with Step
 * or the engine's own Frame. The builders return raw pointers to objects made through the engine,
 * so a test must not use them after destroying the object they belong to.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/rail_piece.h"
#include "engine/physics/rail_vehicle.h"
#include "engine/physics/rigid_body.h"

namespace physics_test {

/// Counts the physics callbacks a behaviour receives.
class Recorder : public engine::Behaviour {
public:
    void OnTriggerEnter(engine::Collider& other) override {
        ++triggerEnters;
        // Entries and exits both overwrite this, so it names the collider of the latest trigger
        // event of either type.
        lastOther = &other;
    }
    void OnTriggerExit(engine::Collider& other) override {
        ++triggerExits;
        // Counts exits only, and only while a test has supplied a counter.
        if (callsOut) {
            ++*callsOut;
        }
        lastOther = &other;
    }
    void OnCollisionEnter(const engine::Collision& c) override {
        ++collisionEnters;
        // Keeps a copy so that a test can examine the report after the callback has returned; a
        // later entry replaces it.
        lastCollision = c;
    }
    void OnCollisionExit(const engine::Collision&) override { ++collisionExits; }

    int triggerEnters = 0;
    int triggerExits = 0;
    int collisionEnters = 0;
    int collisionExits = 0;
    engine::Collider* lastOther = nullptr;
    int* callsOut = nullptr; // outlives the recorder, for checks after its object is gone
    engine::Collision lastCollision;
};

/// A headless engine with the physics module, and builders for track and trains.
class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest() : physics(sim.AddModule<engine::PhysicsModule>()) {}

    /// Runs `n` fixed steps (one 0.02 s frame each).
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            sim.Frame(engine::Clock::kFixedDeltaTime);
        }
    }

    // The position is relative to the parent if one is given, and the yaw is in degrees. The zero
    // passed to the rail piece takes the place of the radius that Arc supplies.
    engine::RailPiece* Straight(const glm::vec3& at, float length, float yawDegrees = 0.0f,
                                float gradient = 0.0f, engine::Transform* parent = nullptr) {
        engine::GameObject* o = sim.CreateObject("Straight", parent);
        o->transform().localPosition = at;
        o->transform().SetLocalEulerAngles({0.0f, yawDegrees, 0.0f});
        return o->AddComponent<engine::RailPiece>(engine::RailKind::Straight, length, 0.0f, gradient);
    }

    engine::RailPiece* Arc(const glm::vec3& at, float length, float radius, float yawDegrees = 0.0f,
                           engine::Transform* parent = nullptr) {
        engine::GameObject* o = sim.CreateObject("Arc", parent);
        o->transform().localPosition = at;
        o->transform().SetLocalEulerAngles({0.0f, yawDegrees, 0.0f});
        return o->AddComponent<engine::RailPiece>(engine::RailKind::Arc, length, radius);
    }

    // The position is relative to the root, so moving the root later carries the body along. Tests
    // use this to put a finished train on another track.
    engine::RigidBody* Body(engine::GameObject* root, const std::string& name, const glm::vec3& at,
                            float mass) {
        engine::GameObject* o = sim.CreateObject(name, &root->transform());
        o->transform().localPosition = at;
        auto* b = o->AddComponent<engine::RigidBody>();
        b->mass = mass;
        return b;
    }

    /// A train standing at `z` on track along +Z: an engine body (optionally with a collider of
    /// `colliderSize` on a child object) and, if `wheelRadius` > 0, four wheels below it.
    struct Train {
        engine::GameObject* root = nullptr;
        engine::RailVehicle* vehicle = nullptr;
        engine::RigidBody* engineBody = nullptr;
        // Empty when the train was built with a wheel radius of zero.
        std::vector<engine::RigidBody*> wheels;
        // Stays null unless a collider size was given, so only tests that pass one may use it.
        engine::BoxCollider* collider = nullptr;
    };
    Train MakeTrain(float z, float bodyMass, float wheelMass = 0.0f, float wheelRadius = 0.0f,
                    glm::vec3 colliderSize = glm::vec3(0.0f)) {
        Train t;
        t.root = sim.CreateObject("Train");
        t.vehicle = t.root->AddComponent<engine::RailVehicle>();
        // The root stays at the origin here, so z is also the engine's world position at first.
        t.engineBody = Body(t.root, "Engine", {0.0f, 1.5f, z}, bodyMass);
        if (wheelRadius > 0.0f) {
            for (float dz : {-3.0f, -1.0f, 1.0f, 3.0f}) {
                // Wheels stand at z - 3, z - 1, z + 1 and z + 3, and a height of one radius puts
                // their lowest points at y = 0.
                engine::RigidBody* w = Body(t.root, "Wheel", {0.0f, wheelRadius, z + dz}, wheelMass);
                w->radius = wheelRadius;
                // This also limits the train's speed to 50 times the radius: 25 for a radius of
                // 0.5.
                w->maxAngularVelocity = 50.0f;
                t.wheels.push_back(w);
            }
        }
        // An all-zero size means no collider; a size with just one zero component would still
        // create one.
        if (colliderSize != glm::vec3(0.0f)) {
            engine::GameObject* c = sim.CreateObject("EngineCollider", &t.engineBody->transform());
            t.collider = c->AddComponent<engine::BoxCollider>(glm::vec3(0.0f), colliderSize);
        }
        return t;
    }

    // The position is the centre and the size is the full extent. No rigid body is added, so the
    // box stays put unless its transform or a parent is moved.
    engine::BoxCollider* Box(const std::string& name, const glm::vec3& at, const glm::vec3& size,
                             bool trigger) {
        engine::GameObject* o = sim.CreateObject(name);
        o->transform().localPosition = at;
        auto* c = o->AddComponent<engine::BoxCollider>(glm::vec3(0.0f), size);
        c->isTrigger = trigger;
        return c;
    }

    // Must stay declared before the physics reference: members are initialised in declaration
    // order, and the constructor gets the module from this engine.
    engine::Engine sim;
    engine::PhysicsModule& physics;
};

} // namespace physics_test
