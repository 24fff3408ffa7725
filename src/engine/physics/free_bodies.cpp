/*
 * Builds the Bullet body for a freely moving rigid body and carries state both ways around a
 * simulation step. SyncDynamicBefore must run ahead of the step, to pass in what the game wrote,
 * and SyncDynamicAfter behind it, to write back pose and velocities. Bullet's own velocities carry
 * over between steps and give way when the game's write stamp is newer than the last one taken.
 */
#include "engine/physics/free_bodies.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/bullet_bridge.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"

namespace engine::physics_detail {

void SyncDynamicBefore(DynamicProxy& d, const glm::vec3& gravity, float dt) {
    RigidBody& b = *d.body;
    btRigidBody& r = *d.rigid;
    r.setGravity(b.useGravity ? ToBt(gravity) : btVector3(0.0f, 0.0f, 0.0f));
    // With lastWrite at 7, a velocity stamped 9 and an angular velocity stamped 4, the linear
    // velocity is taken, the angular one stays Bullet's, and lastWrite becomes 9.
    if (b.velocityWrite() > d.lastWrite) {
        r.setLinearVelocity(ToBt(b.velocity()));
    }
    if (b.angularVelocityWrite() > d.lastWrite) {
        r.setAngularVelocity(ToBt(b.angularVelocity()));
    }
    d.lastWrite = std::max({d.lastWrite, b.velocityWrite(), b.angularVelocityWrite()});
    // A drag of 2 at a dt of 0.02 keeps 0.96 of the speed. The floor of 0 stops a large drag from
    // reversing the velocity.
    r.setLinearVelocity(r.getLinearVelocity() * std::max(0.0f, 1.0f - b.drag * dt));
    r.setAngularVelocity(r.getAngularVelocity() * std::max(0.0f, 1.0f - b.angularDrag * dt));
    r.applyCentralForce(ToBt(b.pendingForce()));
    r.applyTorque(ToBt(b.pendingTorque()));
    b.ClearPending();
    const auto c = b.constraints;
    using RC = RigidbodyConstraints;
    r.setLinearFactor(btVector3(HasConstraint(c, RC::FreezePositionX) ? 0.0f : 1.0f,
                                HasConstraint(c, RC::FreezePositionY) ? 0.0f : 1.0f,
                                HasConstraint(c, RC::FreezePositionZ) ? 0.0f : 1.0f));
    r.setAngularFactor(btVector3(HasConstraint(c, RC::FreezeRotationX) ? 0.0f : 1.0f,
                                 HasConstraint(c, RC::FreezeRotationY) ? 0.0f : 1.0f,
                                 HasConstraint(c, RC::FreezeRotationZ) ? 0.0f : 1.0f));
}

void SyncDynamicAfter(DynamicProxy& d) {
    RigidBody& b = *d.body;
    btRigidBody& r = *d.rigid;
    btVector3 w = r.getAngularVelocity();
    // Clamped before the hand-over, so Bullet and the body end up with the same spin: a limit of 7
    // halves a spin of 14.
    if (w.length() > b.maxAngularVelocity && w.length() > 0.0f) {
        w *= b.maxAngularVelocity / w.length();
        r.setAngularVelocity(w);
    }
    const btTransform& t = r.getWorldTransform();
    b.transform().SetPosition(ToGlm(t.getOrigin()));
    b.transform().SetRotation(glm::normalize(ToGlm(t.getRotation())));
    b.SetSimulatedState(ToGlm(r.getLinearVelocity()), ToGlm(w));
}

std::unique_ptr<DynamicProxy> MakeDynamic(RigidBody& body) {
    auto d = std::make_unique<DynamicProxy>();
    d->body = &body;
    d->shape = std::make_unique<btCompoundShape>();
    const Placement at = Decompose(body.transform().localToWorldMatrix());
    const glm::quat inv = glm::inverse(at.rotation);
    for (Collider* c : body.gameObject().GetComponentsInChildren<Collider>()) {
        if (c->isTrigger || !c->enabled() || c->attachedRigidbody() != &body) {
            continue;
        }
        const Placement cp = Decompose(c->transform().localToWorldMatrix());
        const glm::vec3 center = cp.position + cp.rotation * (c->localCenter() * cp.scale);
        auto box = std::make_unique<btBoxShape>(ToBt(HalfExtents(*c, cp.scale)));
        // Children are placed in the body's frame: for an unrotated body at (10, 0, 0), a box
        // centred at (10, 1, 0) goes to (0, 1, 0).
        const btTransform local(ToBt(inv * cp.rotation), ToBt(inv * (center - at.position)));
        d->shape->addChildShape(local, box.get());
        d->boxes.push_back(std::move(box));
    }
    if (d->boxes.empty()) {
        auto box = std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
        btTransform local;
        local.setIdentity();
        d->shape->addChildShape(local, box.get());
        d->boxes.push_back(std::move(box));
    }
    // Bullet treats a mass of zero as static, hence the small floor.
    const float mass = std::max(body.mass, 1e-3f);
    btVector3 inertia(0.0f, 0.0f, 0.0f);
    d->shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, d->shape.get(), inertia);
    info.m_friction = 0.6f;
    info.m_restitution = 0.1f;
    d->rigid = std::make_unique<btRigidBody>(info);
    d->rigid->setWorldTransform(btTransform(ToBt(at.rotation), ToBt(at.position)));
    // Keeps the world's gravity from replacing the one set per body, which is how useGravity takes
    // effect.
    d->rigid->setFlags(d->rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    d->rigid->setLinearVelocity(ToBt(body.velocity()));
    d->rigid->setAngularVelocity(ToBt(body.angularVelocity()));
    d->rigid->setDamping(0.0f, 0.0f);
    // The velocities were just copied, so these writes count as taken.
    d->lastWrite = std::max(body.velocityWrite(), body.angularVelocityWrite());
    return d;
}

void DestroyDynamic(btDiscreteDynamicsWorld& world, std::vector<std::unique_ptr<DynamicProxy>>& dynamics,
                    const RigidBody* body) {
    // The world holds a bare pointer, so the body is removed there before the erase frees it.
    // Without a match nothing changes.
    std::erase_if(dynamics, [&](const std::unique_ptr<DynamicProxy>& d) {
        if (d->body != body) {
            return false;
        }
        world.removeRigidBody(d->rigid.get());
        return true;
    });
}

} // namespace engine::physics_detail
