#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/physics/track_path.h"

namespace engine {

class PhysicsModule;
class RigidBody;

/// A train on the rails: every RigidBody below this object (engine, carriages, bogies, wheels)
/// keeps the distance behind the front it had when the vehicle was placed on the track. The
/// vehicle's state is one number along the track and one signed speed; each fixed step turns the
/// bodies' torques and forces into that speed and sets every body's pose from its place along
/// the track. This object's own transform is never moved.
///
/// The step, in order: wheel torque about its axle becomes a force along the track (rolling
/// without slip, F = torque / r) plus forces along the track and gravity along the slope;
/// acceleration uses the effective mass (body masses plus each wheel's I / r^2); drag is applied
/// as the sum of every body's drag force, so v *= max(0, 1 - dt * sum(m_i d_i) / M) (wheels' spin
/// inertia damped by their angular drag), which holds the whole train when its bodies have drag
/// 50; then |v| is capped by every wheel's maxAngularVelocity * r.
class RailVehicle : public Component {
public:
    ~RailVehicle() override;

    /// Signed speed along the track in m/s (positive toward the front).
    float speed() const { return speed_; }
    /// Sets the speed along the track directly.
    void SetSpeed(float v) { speed_ = v; }
    /// Position of the front body along the vehicle's path (grows while running forward).
    double distance() const { return front_; }
    bool onTrack() const { return placed_; }
    /// True while the front stands at the end of track with no enabled rails ahead.
    bool atDeadEnd() const { return deadEndAhead_; }
    bool atRearDeadEnd() const { return deadEndBehind_; }
    /// The piece under the front body.
    RailPiece* frontPiece() const;
    TrackPose frontPose() const;
    const TrackPath& path() const { return path_; }
    /// Effective mass used by the last step (bodies plus wheel inertia over r squared).
    float effectiveMass() const { return effectiveMass_; }

    /// Bodies riding the rails now (leaves and removed bodies drop out).
    std::vector<RigidBody*> bodies() const;
    /// Distance of a body behind the front along the track, or -1 if it is not on this vehicle.
    float OffsetOf(const RigidBody& body) const;

    /// Places the vehicle on the track again from its bodies' present poses (after bodies were
    /// added or the train was moved by hand). Happens by itself before the first step.
    void Rebuild() { placed_ = false; }

    void OnActiveChanged(bool activeInHierarchy) override;

    // Used by the physics module -----------------------------------------------------------------
    void Step(PhysicsModule& module, float dt);
    /// Drops a body that was destroyed, deactivated or left the rails.
    void ForgetBody(RigidBody& body);
    void Release();

private:
    friend class PhysicsModule;
    struct Slot {
        Ref<RigidBody> body;
        double offset = 0.0;     // metres behind the front
        glm::vec3 localPosition; // relative to the track frame at its place
        glm::quat localRotation;
        float spin = 0.0f; // accumulated wheel angle about its X axis
        int depth = 0;     // hierarchy depth, so parents are posed before children
    };

    bool Place(PhysicsModule& module);
    void TakeVelocityWrites();
    void Advance(PhysicsModule& module, double delta);
    void PoseBodies(float dt);

    TrackPath path_;
    std::vector<Slot> slots_;
    double front_ = 0.0;
    double maxOffset_ = 0.0;
    float speed_ = 0.0f;
    float effectiveMass_ = 0.0f;
    bool placed_ = false;
    bool warned_ = false;
    bool deadEndAhead_ = false;
    bool deadEndBehind_ = false;
    std::uint64_t lastWriteSeen_ = 0;
    PhysicsModule* module_ = nullptr;
};

} // namespace engine
