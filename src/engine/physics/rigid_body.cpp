/*
 * Sums forces and torques between fixed steps, each scaled once by the clock's share of a step,
 * and stamps velocity writes. The relative variants rotate into world axes, then call the world
 * ones. Activation changes go to the physics module.
 */
#include "engine/physics/rigid_body.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/physics_module.h"

namespace engine {

RigidBody::~RigidBody() {
    if (module_) {
        module_->Remove(*this);
    }
}

void RigidBody::SetVelocity(const glm::vec3& v) {
    velocity_ = v;
    // Stamped even when v equals the old value, so repeating a velocity still counts as a write.
    velocityWrite_ = PhysicsModule::NextWriteStamp();
}

void RigidBody::SetAngularVelocity(const glm::vec3& w) {
    angularVelocity_ = w;
    angularWrite_ = PhysicsModule::NextWriteStamp();
}

float RigidBody::ForceShare() const {
    return gameObject().engine().clock().forceShare;
}

void RigidBody::AddForce(const glm::vec3& worldForce) {
    force_ += worldForce * ForceShare();
}

void RigidBody::AddRelativeForce(const glm::vec3& localForce) {
    AddForce(transform().rotation() * localForce);
}

void RigidBody::AddTorque(const glm::vec3& worldTorque) {
    torque_ += worldTorque * ForceShare();
}

void RigidBody::AddRelativeTorque(const glm::vec3& localTorque) {
    AddTorque(transform().rotation() * localTorque);
}

float RigidBody::effectiveAxleInertia() const {
    if (axleInertia > 0.0f) {
        return axleInertia;
    }
    // Mass 2 and radius 0.5 give 0.5 * 2 * 0.25 = 0.25.
    return 0.5f * mass * radius * radius;
}

void RigidBody::OnActiveChanged(bool activeInHierarchy) {
    PhysicsModule::SyncRegistration(*this, activeInHierarchy);
}

} // namespace engine
