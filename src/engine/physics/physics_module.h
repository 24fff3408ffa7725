#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/rail_geometry.h"

namespace engine {

class Collider;
class RailPiece;
class RailVehicle;
class RigidBody;

/// A ray hit against the colliders of the physics world.
struct RaycastHit {
    Collider* collider = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
};

/// The nearest place on the track to a world point.
struct TrackPoint {
    RailPiece* piece = nullptr;
    float s = 0.0f;
    float distance = 0.0f;
};

/// Owns the Bullet world and runs the physics in the engine's fixed step:
///  1. rail vehicles advance along the track and pose their bodies;
///  2. free bodies (and bodies that left the rails) take their forces, drag and velocity writes
///     and Bullet steps them;
///  3. colliders are synced: moving ones (under a body) every step, swept over the step so thin
///     triggers are never jumped over; static ones only when their transform changed;
///  4. overlaps of moving colliders are gathered (one entry per pair, checked by Bullet's
///     narrow phase so no stale contact survives), diffed against the last step and dispatched:
///     exits first, then enters, in a fixed order.
/// Components find the module through their engine and register while active, so the module
/// must be added before the objects that use it are created.
class PhysicsModule : public EngineModule {
public:
    PhysicsModule();
    ~PhysicsModule() override;

    void FixedStep(Engine& engine, float dt) override;

    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    /// Height of the ground plane that free bodies land on.
    void SetGroundHeight(float y);
    float groundHeight() const;

    /// Nearest non-trigger collider hit by a ray (triggers too when asked), up to `maxDistance`.
    std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                      bool hitTriggers = false) const;

    // Track queries (used by rail vehicles) ------------------------------------------------------
    /// Join tolerances: starts within this distance of an end, headings within ~10 degrees.
    static constexpr float kJoinDistance = 0.05f;
    static constexpr float kJoinHeadingCos = 0.985f;
    /// The first enabled piece whose start joins `end`, in creation order, or nullptr.
    RailPiece* NextPiece(const TrackPose& end) const;
    /// The first enabled piece whose end joins `start`, in creation order, or nullptr.
    RailPiece* PreviousPiece(const TrackPose& start) const;
    /// The nearest place on enabled rails within `maxDistance`.
    std::optional<TrackPoint> NearestTrackPoint(const glm::vec3& world, float maxDistance) const;
    const std::vector<RailPiece*>& pieces() const { return pieces_; }

    /// Number of fixed steps run so far.
    std::uint64_t stepCount() const { return steps_; }
    /// Colliders overlapping another collider after the last step (one entry per pair).
    std::size_t pairCount() const;

    // Registration, called by the components ----------------------------------------------------
    void Add(Collider& collider);
    void Remove(Collider& collider);
    void Add(RigidBody& body);
    void Remove(RigidBody& body);
    void Add(RailVehicle& vehicle);
    void Remove(RailVehicle& vehicle);
    void Add(RailPiece& piece);
    void Remove(RailPiece& piece);
    /// A body leaves its vehicle and becomes a free Bullet body.
    void Derail(RigidBody& body);
    /// Monotonic counter stamping the game's velocity writes.
    static std::uint64_t NextWriteStamp();

    /// The module of the engine that owns `component`'s object (nullptr if it has none).
    static PhysicsModule* Of(const class Component& component);
    /// Keeps a physics component registered exactly while it should take part: registers it
    /// with its engine's module when `takePart` turns true, removes it when it turns false.
    template <typename T> static void SyncRegistration(T& component, bool takePart) {
        if (takePart && !component.isDestroyed()) {
            if (!component.module_) {
                if (PhysicsModule* module = Of(component)) {
                    module->Add(component);
                }
            }
        } else if (component.module_) {
            component.module_->Remove(component);
        }
    }

private:
    // The fixed step's phases, in the order FixedStep runs them.
    /// Bodies and colliders whose rail vehicle or body came or went are sorted again.
    void ApplyRegistrationChanges();
    /// Phase 1: each rail vehicle advances along the track and poses its bodies.
    void AdvanceRailVehicles(float dt);
    /// Phase 2: free bodies are made or dropped, kinematic velocities measured, and Bullet steps
    /// the free ones.
    void StepFreeBodies(float dt);
    /// Phase 3: collider boxes follow their objects (movers swept over the step).
    void SyncColliders(float dt);
    /// Phase 4: one entry per overlapping pair, diffed against the last step; exits, then enters.
    void DispatchOverlaps();

    void Dispatch(bool enter, bool trigger, const Ref<Collider>& a, const Ref<Collider>& b,
                  const std::vector<ContactPoint>& contacts, const glm::vec3& velocityA,
                  const glm::vec3& velocityB);

    struct World;
    std::unique_ptr<World> world_;
    std::vector<RailPiece*> pieces_; // creation order
    std::vector<RailVehicle*> vehicles_;
    std::vector<RigidBody*> bodies_;
    std::uint64_t steps_ = 0;
};

} // namespace engine
