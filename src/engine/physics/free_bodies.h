#pragma once

// The free bodies: rigid bodies that no rail vehicle carries (stand-alone ones and those that
// left the rails), each stood for by a Bullet dynamic body that the module steps. Internal to
// the physics module.

#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>

namespace engine {

class RigidBody;

namespace physics_detail {

/// A free Bullet body standing for a RigidBody (a stand-alone body or one off the rails).
struct DynamicProxy {
    RigidBody* body = nullptr;
    std::unique_ptr<btCompoundShape> shape;
    std::vector<std::unique_ptr<btBoxShape>> boxes;
    std::unique_ptr<btRigidBody> rigid;
    std::uint64_t lastWrite = 0;
};

/// A Bullet body shaped from the body's solid colliders, placed and moving as the body is.
std::unique_ptr<DynamicProxy> MakeDynamic(RigidBody& body);
/// Removes the Bullet body standing for `body`, if any, from `world` and from `dynamics`.
void DestroyDynamic(btDiscreteDynamicsWorld& world, std::vector<std::unique_ptr<DynamicProxy>>& dynamics,
                    const RigidBody* body);
/// Hands the game's writes (gravity, velocities, drag, forces, constraints) to Bullet before a step.
void SyncDynamicBefore(DynamicProxy& d, const glm::vec3& gravity, float dt);
/// Hands Bullet's result back to the body after a step: its pose and velocities.
void SyncDynamicAfter(DynamicProxy& d);

} // namespace physics_detail
} // namespace engine
