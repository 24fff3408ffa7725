#pragma once

// The collision world: the Bullet world the module owns, the record of each registered
// collider, and the pieces of the overlap test (broadphase groups, the pair records, the
// box test). Internal to the physics module.

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/physics/bullet_bridge.h"
#include "engine/physics/collider.h"
#include "engine/physics/free_bodies.h"
#include "engine/physics/physics_module.h"

namespace engine {

class RailVehicle;
class RigidBody;
class Transform;

namespace physics_detail {

// Broadphase groups. What pairs two objects is group against mask, never the kinematic flag:
// static against static is never paired, so only moving colliders look for overlaps.
constexpr int kStatic = 1 << 8;
constexpr int kTrigger = 1 << 9;
constexpr int kMover = 1 << 10;
constexpr int kDynamic = 1 << 11;
constexpr int kGround = 1 << 12;

// A point counts as touching up to this separation (Bullet may report near misses).
constexpr float kTouch = 1e-3f;
// A collider that jumps further than this in one step was teleported: no sweep over the gap.
constexpr float kTeleport = 5.0f;
constexpr float kBoxMargin = 0.002f;
constexpr int kMaxContactsPerPair = 4;

/// One unit box per collider, sized through its local scaling so it can change every step.
std::unique_ptr<btBoxShape> MakeUnitBox();

/// Keeps Bullet's own narrow phase off the moving colliders: their overlaps are tested once
/// per step by the module, with fresh results, instead of through persistent manifolds.
class Dispatcher : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        if (a->getInternalType() == btCollisionObject::CO_GHOST_OBJECT ||
            b->getInternalType() == btCollisionObject::CO_GHOST_OBJECT) {
            return false;
        }
        return btCollisionDispatcher::needsCollision(a, b);
    }
};

} // namespace physics_detail

/// The module's record of one registered collider.
struct ColliderProxy {
    Collider* collider = nullptr;
    std::uint64_t id = 0;
    std::unique_ptr<btBoxShape> shape;
    std::unique_ptr<btCollisionObject> object;
    bool mover = false;
    bool trigger = false;
    bool dirty = true; // static: re-sync on the next step
    RigidBody* body = nullptr;
    GameObject* bodyObject = nullptr;
    RailVehicle* vehicle = nullptr;
    // What a static collider was last synced from: its own local pose, its parent and the
    // parent's world matrix, and its box.
    glm::vec3 lastPosition{0.0f};
    glm::quat lastRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 lastScale{0.0f};
    const Transform* lastParent = nullptr;
    glm::mat4 lastParentWorld{0.0f};
    glm::vec3 lastCenter{0.0f};
    glm::vec3 lastSize{0.0f};
    // The world box as last synced (swept for movers).
    glm::vec3 boxCenter{0.0f};
    glm::quat boxRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 boxHalf{0.0f};
    glm::vec3 lastWorldCenter{0.0f};
    bool hasLastWorldCenter = false;
    glm::vec3 velocity{0.0f};
};

namespace physics_detail {

struct PairKey {
    std::uint64_t a;
    std::uint64_t b;
    friend bool operator<(const PairKey& x, const PairKey& y) { return x.a != y.a ? x.a < y.a : x.b < y.b; }
};

struct PairState {
    Ref<Collider> a; // the lower id
    Ref<Collider> b;
    bool trigger = false;
    std::vector<ContactPoint> contacts; // as seen by a: normals point from b toward a
    glm::vec3 velocityA{0.0f};
    glm::vec3 velocityB{0.0f};
};

/// Collects the contact points of one pair test, oriented as seen by `self`.
struct ContactCollector : btCollisionWorld::ContactResultCallback {
    explicit ContactCollector(const btCollisionObject* selfObject) : self(selfObject) {
        m_collisionFilterGroup = -1;
        m_collisionFilterMask = -1;
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        if (cp.getDistance() > kTouch || points.size() >= kMaxContactsPerPair) {
            return 0;
        }
        const bool selfIsA = w0->getCollisionObject() == self;
        ContactPoint p;
        p.point = ToGlm((cp.getPositionWorldOnA() + cp.getPositionWorldOnB()) * 0.5f);
        p.normal = ToGlm(selfIsA ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB);
        p.separation = cp.getDistance();
        points.push_back(p);
        return 0;
    }
    const btCollisionObject* self;
    std::vector<ContactPoint> points;
};

inline const glm::mat4 kIdentity(1.0f);

/// World matrices of parent transforms, each computed at most once per step.
class ParentWorlds {
public:
    const glm::mat4& Get(const Transform& parent) {
        if (&parent == lastKey_) {
            return *lastValue_;
        }
        auto [it, added] = cache_.try_emplace(&parent);
        if (added) {
            it->second = parent.localToWorldMatrix();
        }
        lastKey_ = &parent;
        lastValue_ = &it->second;
        return it->second;
    }

private:
    std::unordered_map<const Transform*, glm::mat4> cache_;
    const Transform* lastKey_ = nullptr;
    const glm::mat4* lastValue_ = nullptr;
};

/// Separating-axis test of two oriented boxes (the 15 axes of two boxes).
bool BoxesOverlap(const ColliderProxy& a, const ColliderProxy& b);
/// Works out what a collider hangs under: its body, the body's object and its rail vehicle.
void Classify(ColliderProxy& p);
/// (Re)creates the Bullet object of a collider for its present kind: moving colliders are
/// ghost objects that gather their overlaps, static ones plain objects that never move on
/// their own.
void Rebuild(btDiscreteDynamicsWorld& world, ColliderProxy& p);

} // namespace physics_detail

/// Everything the module keeps of Bullet: the world, the ground, the colliders' records, the
/// free bodies and the overlapping pairs of the last step.
struct PhysicsModule::World {
    btDefaultCollisionConfiguration config;
    physics_detail::Dispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btGhostPairCallback ghostCallback;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    btStaticPlaneShape groundShape{btVector3(0.0f, 1.0f, 0.0f), 0.0f};
    std::unique_ptr<btRigidBody> ground;
    float groundY = 0.0f;

    std::vector<std::unique_ptr<ColliderProxy>> colliders; // registration order = id order
    std::uint64_t nextColliderId = 1;
    std::vector<std::unique_ptr<physics_detail::DynamicProxy>> dynamics;
    std::map<physics_detail::PairKey, physics_detail::PairState> pairs;
    bool reclassify = false;

    World() {
        broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostCallback);
        world.setForceUpdateAllAabbs(false);
        btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, &groundShape);
        info.m_friction = 0.8f;
        ground = std::make_unique<btRigidBody>(info);
        world.addRigidBody(ground.get(), physics_detail::kGround, physics_detail::kDynamic);
    }

    ~World() {
        for (auto& d : dynamics) {
            world.removeRigidBody(d->rigid.get());
        }
        for (auto& c : colliders) {
            if (c->object) {
                world.removeCollisionObject(c->object.get());
            }
        }
        world.removeRigidBody(ground.get());
    }

    physics_detail::DynamicProxy* DynamicOf(const RigidBody* body) {
        for (auto& d : dynamics) {
            if (d->body == body) {
                return d.get();
            }
        }
        return nullptr;
    }
};

} // namespace engine
