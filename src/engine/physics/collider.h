#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace engine {

class Collider;
class GameObject;
class PhysicsModule;
class RigidBody;
struct ColliderProxy;

/// One point where two colliders touch. `normal` points from the other collider toward the
/// one receiving the callback.
struct ContactPoint {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    float separation = 0.0f; // negative while the shapes overlap
};

/// What a behaviour learns about a contact: the other collider, its object and body, the contact
/// points of this step (empty on exit) and the velocity of the other collider relative to this one.
struct Collision {
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
    RigidBody* rigidbody = nullptr;
    std::vector<ContactPoint> contacts;
    glm::vec3 relativeVelocity{0.0f};
};

/// A collision volume in the physics world. A collider under a RigidBody or RailVehicle moves
/// with it and is tested every step; any other collider is static and is only re-synced when
/// its transform changes.
///
/// Callbacks go to every behaviour on the collider's object and on its attached body's object,
/// enabled or not (so a handler can switch itself on in response), but never to an object that is
/// inactive or destroyed. Disabling a collider, deactivating or destroying its object ends its
/// contacts silently: no exit callback is delivered; enabling it again while it still overlaps
/// delivers a fresh enter.
class Collider : public Component {
public:
    ~Collider() override;

    /// A trigger reports OnTriggerEnter/Exit and never pushes anything.
    bool isTrigger = false;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    /// The nearest RigidBody on this object or above it, or nullptr.
    RigidBody* attachedRigidbody() const;
    /// The object that hears this collider's callbacks besides its own: the nearest object on or
    /// above it carrying a RigidBody or RailVehicle (nullptr for a static collider).
    GameObject* attachedBodyObject() const;

    /// The collider's box in the object's local space (before the object's scale).
    virtual glm::vec3 localCenter() const = 0;
    virtual glm::vec3 localSize() const = 0;

    void OnActiveChanged(bool activeInHierarchy) override;

    // Bookkeeping of the physics module.
    ColliderProxy* proxy() const { return proxy_; }

private:
    friend class PhysicsModule;
    bool enabled_ = true;
    PhysicsModule* module_ = nullptr;
    ColliderProxy* proxy_ = nullptr;
};

/// A box collider: `center` and `size` in the object's local space.
class BoxCollider : public Collider {
public:
    BoxCollider() = default;
    BoxCollider(const glm::vec3& boxCenter, const glm::vec3& boxSize) : center(boxCenter), size(boxSize) {}

    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};

    glm::vec3 localCenter() const override { return center; }
    glm::vec3 localSize() const override { return size; }
};

} // namespace engine
