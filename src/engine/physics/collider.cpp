/*
 * Keeps a collider's registration with the physics module in step with its enabled flag and its
 * object's active state, and finds the body it belongs to by searching up the hierarchy.
 */
#include "engine/physics/collider.h"

#include "engine/core/game_object.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/rail_vehicle.h"
#include "engine/physics/rigid_body.h"

namespace engine {

Collider::~Collider() {
    if (module_) {
        module_->Remove(*this);
    }
}

void Collider::SetEnabled(bool enabled) {
    if (enabled == enabled_) {
        return;
    }
    enabled_ = enabled;
    // The flag is stored first because OnActiveChanged reads it.
    if (!isDestroyed()) {
        OnActiveChanged(gameObject().activeInHierarchy());
    }
}

void Collider::OnActiveChanged(bool activeInHierarchy) {
    PhysicsModule::SyncRegistration(*this, activeInHierarchy && enabled_);
}

RigidBody* Collider::attachedRigidbody() const {
    return gameObject().GetComponentInParent<RigidBody>();
}

GameObject* Collider::attachedBodyObject() const {
    // Starts at the collider's own object, so a body there wins over one higher up.
    for (Transform* t = &gameObject().transform(); t; t = t->parent()) {
        GameObject& o = t->gameObject();
        if (o.GetComponent<RigidBody>() || o.GetComponent<RailVehicle>()) {
            return &o;
        }
    }
    return nullptr;
}

} // namespace engine
