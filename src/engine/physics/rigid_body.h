#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace engine {

class PhysicsModule;
class RailVehicle;

/// Which motions of a body are locked. Combine with `|`.
enum class RigidbodyConstraints : std::uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    All = (1u << 1) | (1u << 2) | (1u << 3) | (1u << 4) | (1u << 5) | (1u << 6),
};

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b));
}
constexpr bool HasConstraint(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<std::uint32_t>(set) & static_cast<std::uint32_t>(flag)) != 0;
}

/// A body with mass. Under a RailVehicle it rides the rails: its pose and velocity come from the
/// vehicle's place on the track, and its forces, torques and drag feed the vehicle's motion. Any
/// other non-kinematic body, and a rail body that leaves the rails, is a free Bullet body.
///
/// Forces and torques accumulate until the next fixed step, which applies them once and clears
/// them. One added inside a fixed step counts for that step; one added elsewhere in a frame
/// counts for the frame's share of a step (a 1/60 s frame adds 5/6 of it), so a force added every
/// frame pushes the same at any frame rate. Drag follows the usual engine rule: each step
/// v *= max(0, 1 - drag * dt).
class RigidBody : public Component {
public:
    ~RigidBody() override;

    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    float maxAngularVelocity = 7.0f;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    /// A kinematic free body is moved by its transform only (its velocity is measured from that
    /// motion). A rail body ignores this flag.
    bool isKinematic = false;
    bool useGravity = true;
    /// For carriages: once every constraint is released (None), the body leaves the rails and
    /// becomes a free body that can tumble. A body without this flag never leaves the rails.
    bool leavesRailsWhenReleased = false;
    /// Greater than 0 makes this a wheel of that radius, rolling on the rails about its own X axis.
    float radius = 0.0f;
    /// Moment of inertia about the axle; 0 means a solid disc (m r^2 / 2).
    float axleInertia = 0.0f;

    glm::vec3 velocity() const { return velocity_; }
    glm::vec3 angularVelocity() const { return angularVelocity_; }
    /// Sets the world velocity. On the rails the vehicle takes the part along the track.
    void SetVelocity(const glm::vec3& v);
    /// Sets the world angular velocity. A wheel on the rails turns it into the train's speed.
    void SetAngularVelocity(const glm::vec3& w);

    void AddForce(const glm::vec3& worldForce);
    void AddRelativeForce(const glm::vec3& localForce);
    void AddTorque(const glm::vec3& worldTorque);
    /// Torque about the body's own axes, taken at the body's rotation when it is added.
    void AddRelativeTorque(const glm::vec3& localTorque);

    bool isWheel() const { return radius > 0.0f; }
    /// The axle inertia actually used (the disc value when none is given).
    float effectiveAxleInertia() const;
    /// The rail vehicle carrying this body, or nullptr (free body, or off the rails).
    RailVehicle* vehicle() const { return vehicle_; }
    /// True once this body has left the rails.
    bool derailed() const { return derailed_; }

    void OnActiveChanged(bool activeInHierarchy) override;

    // Used by the physics module and the rail vehicle ------------------------------------------
    /// What the next step applies: the forces and torques added since the last one, each
    /// already weighted by its share of a step.
    glm::vec3 pendingForce() const { return force_; }
    glm::vec3 pendingTorque() const { return torque_; }
    void ClearPending() {
        force_ = glm::vec3(0.0f);
        torque_ = glm::vec3(0.0f);
    }
    /// Sequence numbers of the last game-side velocity writes (0 = never), so the simulation can
    /// tell a write by the game from its own updates.
    std::uint64_t velocityWrite() const { return velocityWrite_; }
    std::uint64_t angularVelocityWrite() const { return angularWrite_; }
    void SetSimulatedState(const glm::vec3& v, const glm::vec3& w) {
        velocity_ = v;
        angularVelocity_ = w;
    }

private:
    friend class PhysicsModule;
    friend class RailVehicle;

    /// The weight of a force added now (see the class comment).
    float ForceShare() const;

    glm::vec3 velocity_{0.0f};
    glm::vec3 angularVelocity_{0.0f};
    glm::vec3 force_{0.0f};
    glm::vec3 torque_{0.0f};
    std::uint64_t velocityWrite_ = 0;
    std::uint64_t angularWrite_ = 0;
    RailVehicle* vehicle_ = nullptr;
    bool derailed_ = false;
    bool underVehicle_ = false;
    // A kinematic free body's velocity is measured from how its transform moved.
    glm::vec3 lastKinematicPosition_{0.0f};
    bool hasLastKinematicPosition_ = false;
    PhysicsModule* module_ = nullptr;
};

} // namespace engine
