// One fixed physics step of a running train: three cars of seven bodies each (car body, two
// bogies, four wheels) on a closed loop of track lined with trigger volumes.
#include <cmath>
#include <numbers>

#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/rail_piece.h"
#include "engine/physics/rail_vehicle.h"
#include "engine/physics/rigid_body.h"

namespace {

using namespace engine;

constexpr float kRadius = 500.0f;
constexpr float kQuarter = kRadius * std::numbers::pi_v<float> / 2.0f;

// The members wheels and vehicle are plain pointers to components created through sim, and nothing
// here deletes them. Keep sim declared before physics: members are initialised in declaration
// order, and physics is bound to what sim.AddModule returns.
struct Scene {
    Engine sim;
    PhysicsModule& physics;
    std::vector<RigidBody*> wheels;
    RailVehicle* vehicle = nullptr;

    explicit Scene(int triggers) : physics(sim.AddModule<PhysicsModule>()) {
        SetLogLevel("warn");
        // A loop of four quarter circles turning right, centred on (kRadius, 0, 0).
        GameObject* section = sim.CreateObject("Section");
        for (int i = 0; i < 4; ++i) {
            const float heading = 90.0f * static_cast<float>(i);
            const float a = glm::radians(heading);
            const glm::vec3 centre(kRadius, 0.0f, 0.0f);
            // Heading 0 gives the origin, (500 - 500, 0, 0), and heading 90 gives (500, 0, 500),
            // where the first arc ends. Position and rotation come from the same angle, so each
            // arc starts where the one before it stops.
            const glm::vec3 start = centre + kRadius * glm::vec3(-std::cos(a), 0.0f, std::sin(a));
            GameObject* o = sim.CreateObject("Arc", &section->transform());
            o->transform().localPosition = start;
            o->transform().SetLocalEulerAngles({0.0f, heading, 0.0f});
            o->AddComponent<RailPiece>(RailKind::Arc, kQuarter, kRadius);
        }
        const float loop = 4.0f * kQuarter;
        for (int i = 0; i < triggers; ++i) {
            const float s = loop * static_cast<float>(i) / static_cast<float>(triggers);
            // With 300 triggers the spacing is about 10.5 m, so trigger 100 has s = 1047.2: arc 1,
            // 261.8 m along it. The % 4 keeps the index on an arc should rounding bring the
            // quotient to 4.
            const int piece = static_cast<int>(s / kQuarter) % 4;
            // This lookup needs the arcs to be children 0 to 3, so they must be created under the
            // section before any trigger is.
            const TrackPose p =
                section->transform().GetChild(piece)->gameObject().GetComponent<RailPiece>()->PoseAt(
                    s - static_cast<float>(piece) * kQuarter);
            GameObject* t = sim.CreateObject("Trigger", &section->transform());
            t->transform().localPosition = p.position + p.up * 2.0f;
            t->transform().localRotation = p.rotation;
            t->AddComponent<BoxCollider>(glm::vec3(0.0f), glm::vec3(6.0f, 4.0f, 0.5f))->isTrigger = true;
        }

        GameObject* root = sim.CreateObject("Train");
        vehicle = root->AddComponent<RailVehicle>();
        for (int car = 0; car < 3; ++car) {
            // Cars are centred at z = 60, 38 and 16. The rearmost wheel is then at 16 - 7 - 1.2 =
            // 7.8, still ahead of the first arc's start at z = 0.
            const float z = 60.0f - 22.0f * static_cast<float>(car);
            GameObject* body = sim.CreateObject("Car", &root->transform());
            body->transform().localPosition = {0.0f, 2.5f, z};
            body->AddComponent<RigidBody>()->mass = 20000.0f;
            body->AddComponent<BoxCollider>(glm::vec3(0.0f), glm::vec3(3.0f, 3.5f, 20.0f));
            for (float bogie : {-7.0f, 7.0f}) {
                GameObject* b = sim.CreateObject("Bogie", &root->transform());
                b->transform().localPosition = {0.0f, 1.0f, z + bogie};
                b->AddComponent<RigidBody>()->mass = 2000.0f;
                for (float axle : {-1.2f, 1.2f}) {
                    GameObject* w = sim.CreateObject("Wheel", &root->transform());
                    w->transform().localPosition = {0.0f, 0.5f, z + bogie + axle};
                    auto* rb = w->AddComponent<RigidBody>();
                    rb->mass = 500.0f;
                    rb->radius = 0.5f;
                    // With a radius of 0.5 this caps the rim speed at 50 * 0.5 = 25 m/s, however
                    // long Step applies its torque.
                    rb->maxAngularVelocity = 50.0f;
                    wheels.push_back(rb);
                }
            }
        }
    }

    // Drives all twelve wheels, then calls the physics module directly, which keeps the rest of
    // the engine's frame out of the timing.
    void Step() {
        for (RigidBody* w : wheels) {
            w->AddRelativeTorque({20000.0f, 0.0f, 0.0f});
        }
        physics.FixedStep(sim, Clock::kFixedDeltaTime);
    }
};

void BM_PhysicsStepRunning(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    for (int i = 0; i < 500; ++i) {
        scene.Step(); // up to top speed
    }
    for (auto _ : state) {
        scene.Step();
    }
    // Both figures are read after the last step, so they describe the end state and not an
    // average.
    state.counters["speed_m_s"] = scene.vehicle->speed();
    state.counters["pairs"] = static_cast<double>(scene.physics.pairCount());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PhysicsStepRunning)->Arg(0)->Arg(300)->Unit(benchmark::kMicrosecond);

} // namespace
