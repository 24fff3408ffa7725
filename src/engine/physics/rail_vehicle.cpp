/*
 * Runs a train as a single coordinate and speed along a path of joined pieces. Placing it measures
 * how far each body sits behind the front and its pose relative to the track there. Each step then
 * takes in the game's velocity writes, sums the bodies' forces into one speed, moves the front
 * while adding track as needed, and writes the body poses back from the stored offsets. Those
 * offsets stay fixed between placements, so a body moved by hand is put back on the next step
 * unless Rebuild is called first.
 */
#include "engine/physics/rail_vehicle.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/rigid_body.h"

namespace engine {

namespace {

// How far a body may sit from the rails when the vehicle is placed (a carriage's centre stands
// well above them).
constexpr float kPlaceDistance = 6.0f;
// Passed track kept behind the rear body so a reversing train retraces where it came from.
constexpr double kHistoryBehind = 400.0;
// Bounds the join search of one step (a chain of very short pieces).
constexpr int kMaxJoinsPerStep = 64;
// Floor for each body's mass, so that a massless body can't make the step divide by zero.
constexpr float kMinMass = 1e-4f;

int DepthOf(const Transform& t) {
    int depth = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) {
        ++depth;
    }
    return depth;
}

} // namespace

RailVehicle::~RailVehicle() {
    if (module_) {
        module_->Remove(*this);
    }
}

void RailVehicle::OnActiveChanged(bool activeInHierarchy) {
    PhysicsModule::SyncRegistration(*this, activeInHierarchy);
}

RailPiece* RailVehicle::frontPiece() const {
    if (path_.empty()) {
        return nullptr;
    }
    return path_.StretchAt(front_).piece.get();
}

TrackPose RailVehicle::frontPose() const {
    return path_.empty() ? TrackPose{} : path_.PoseAt(front_);
}

std::vector<RigidBody*> RailVehicle::bodies() const {
    std::vector<RigidBody*> out;
    for (const Slot& s : slots_) {
        if (RigidBody* b = s.body.get()) {
            out.push_back(b);
        }
    }
    return out;
}

float RailVehicle::OffsetOf(const RigidBody& body) const {
    for (const Slot& s : slots_) {
        if (s.body.get() == &body) {
            return static_cast<float>(s.offset);
        }
    }
    return -1.0f;
}

// Slots whose body no longer exists go too. The front coordinate stays put even if the front body
// leaves, so the remaining offsets remain valid; only the rear limit has to be worked out again.
void RailVehicle::ForgetBody(RigidBody& body) {
    std::erase_if(slots_, [&](const Slot& s) { return s.body.get() == &body || !s.body; });
    if (body.vehicle_ == this) {
        body.vehicle_ = nullptr;
    }
    maxOffset_ = 0.0;
    for (const Slot& s : slots_) {
        maxOffset_ = std::max(maxOffset_, s.offset);
    }
}

// The back pointer is cleared only where it still names this vehicle, so a body since taken by
// another one keeps its new owner. Speed is left alone, so a train that is placed again carries on
// at the speed it had.
void RailVehicle::Release() {
    for (Slot& s : slots_) {
        if (RigidBody* b = s.body.get(); b && b->vehicle_ == this) {
            b->vehicle_ = nullptr;
        }
    }
    slots_.clear();
    path_.Clear();
    placed_ = false;
}

bool RailVehicle::Place(PhysicsModule& module) {
    Release();
    std::vector<RigidBody*> found;
    for (RigidBody* b : gameObject().GetComponentsInChildren<RigidBody>()) {
        // In nested vehicles, a body whose parent search finds another vehicle is left to that
        // one.
        if (!b->derailed() && b->gameObject().GetComponentInParent<RailVehicle>() == this) {
            found.push_back(b);
        }
    }
    if (found.empty()) {
        // Step tries to place the vehicle again each time while it is off the track, so the
        // warning is held back until a placement has succeeded.
        if (!warned_) {
            Log("physics")->warn("rail vehicle '{}' has no bodies", gameObject().name);
            warned_ = true;
        }
        return false;
    }
    const glm::vec3 anchor = found.front()->transform().position();
    const std::optional<TrackPoint> start = module.NearestTrackPoint(anchor, kPlaceDistance);
    if (!start) {
        if (!warned_) {
            Log("physics")->warn("rail vehicle '{}' is not on any enabled rails", gameObject().name);
            warned_ = true;
        }
        return false;
    }

    // Lay enough path around the first body to hold every body, then measure each body on it.
    float extent = 1.0f;
    for (RigidBody* b : found) {
        extent = std::max(extent, glm::length(b->transform().position() - anchor) + 1.0f);
    }
    // The path's zero is the start of this piece, so the projected s serves directly as a path
    // coordinate.
    path_.Reset(*start->piece, 0.0);
    const double anchorU = start->s;
    for (int i = 0; i < kMaxJoinsPerStep && path_.end() - anchorU < extent; ++i) {
        RailPiece* next = module.NextPiece(path_.last().geometry.EndPose());
        if (!next) {
            break;
        }
        path_.Append(*next);
    }
    for (int i = 0; i < kMaxJoinsPerStep && anchorU - path_.start() < extent; ++i) {
        RailPiece* prev = module.PreviousPiece(path_.first().geometry.StartPose());
        if (!prev) {
            break;
        }
        path_.Prepend(*prev);
    }

    std::vector<double> at;
    double front = -std::numeric_limits<double>::max();
    for (RigidBody* b : found) {
        at.push_back(path_.Project(b->transform().position()));
        front = std::max(front, at.back());
    }
    maxOffset_ = 0.0;
    for (size_t i = 0; i < found.size(); ++i) {
        RigidBody* b = found[i];
        const TrackPose pose = path_.PoseAt(at[i]);
        const glm::quat inv = glm::inverse(pose.rotation);
        Slot slot;
        slot.body = Ref<RigidBody>(b);
        // The front is the largest coordinate, so offsets are never negative. Bodies at 12, 7 and
        // 2 give a front of 12, offsets of 0, 5 and 10, and a maxOffset_ of 10.
        slot.offset = front - at[i];
        // Stored in the track's frame, so height above the rails and any turn against them survive
        // curves and slopes. PoseBodies applies the inverse of this.
        slot.localPosition = inv * (b->transform().position() - pose.position);
        slot.localRotation = glm::normalize(inv * b->transform().rotation());
        slot.depth = DepthOf(b->transform());
        slots_.push_back(slot);
        maxOffset_ = std::max(maxOffset_, slot.offset);
        b->vehicle_ = this;
    }
    // A parent posed after its child would carry the child away from the world pose just given to
    // it.
    std::stable_sort(slots_.begin(), slots_.end(),
                     [](const Slot& a, const Slot& b) { return a.depth < b.depth; });
    front_ = front;
    path_.DropAhead(front_);
    path_.DropBehind(front_ - maxOffset_ - kHistoryBehind);
    placed_ = true;
    warned_ = false;
    deadEndAhead_ = deadEndBehind_ = false;
    Log("physics")->debug("rail vehicle '{}' placed with {} bodies, {:.2f} m long", gameObject().name,
                          slots_.size(), maxOffset_);
    return true;
}

void RailVehicle::TakeVelocityWrites() {
    // The game sets velocities on single bodies (often all of them to zero); the newest write
    // becomes the train's speed.
    std::uint64_t newest = lastWriteSeen_;
    std::optional<float> v;
    for (const Slot& s : slots_) {
        const RigidBody& b = *s.body;
        // Stamps are compared across all bodies and both kinds of write, so the latest one wins
        // whatever the slot order. Saving the newest stamp afterwards makes each write count once.
        if (b.velocityWrite_ > newest) {
            newest = b.velocityWrite_;
            v = glm::dot(b.velocity_, path_.PoseAt(front_ - s.offset).tangent);
        }
        if (b.isWheel() && b.angularWrite_ > newest) {
            newest = b.angularWrite_;
            const glm::vec3 axle = b.transform().rotation() * glm::vec3(1.0f, 0.0f, 0.0f);
            // Rolling without slip: 4 rad/s about the axle of a wheel of radius 0.5 means 2 m/s
            // along the track.
            v = glm::dot(b.angularVelocity_, axle) * b.radius;
        }
    }
    lastWriteSeen_ = newest;
    if (v) {
        speed_ = *v;
    }
}

void RailVehicle::Step(PhysicsModule& module, float dt) {
    if (!placed_ && !Place(module)) {
        return;
    }
    // Must come first, since everything below dereferences the slots' bodies unchecked.
    std::erase_if(slots_, [&](const Slot& s) { return !s.body || s.body->vehicle_ != this; });

    // Gathered into a list of its own so that slots_ isn't being walked while bodies leave it.
    std::vector<RigidBody*> leaving;
    for (const Slot& s : slots_) {
        if (s.body->leavesRailsWhenReleased && s.body->constraints == RigidbodyConstraints::None) {
            leaving.push_back(s.body.get());
        }
    }
    for (RigidBody* b : leaving) {
        module.Derail(*b);
    }
    if (slots_.empty()) {
        return;
    }

    TakeVelocityWrites();

    double force = 0.0;
    double mass = 0.0;
    double dragSum = 0.0;
    float cap = std::numeric_limits<float>::max();
    bool anyWheel = false;
    for (const Slot& s : slots_) {
        RigidBody& b = *s.body;
        const TrackPose pose = path_.PoseAt(front_ - s.offset);
        const double m = std::max(b.mass, kMinMass);
        if (b.isWheel()) {
            const glm::vec3 axle = b.transform().rotation() * glm::vec3(1.0f, 0.0f, 0.0f);
            // A torque of 100 on a radius of 0.5 pushes with 200, and an axle inertia of 2 adds 2
            // / 0.25 = 8 to the mass. The wheel's own mass is added further down, like that of any
            // other body.
            force += glm::dot(b.torque_, axle) / b.radius; // rolling without slip
            const double spinMass = b.effectiveAxleInertia() / (b.radius * b.radius);
            mass += spinMass;
            dragSum += spinMass * b.angularDrag;
            cap = std::min(cap, b.maxAngularVelocity * b.radius);
            anyWheel = true;
        }
        force += glm::dot(b.force_, pose.tangent);
        if (b.useGravity) {
            force += m * glm::dot(module.gravity, pose.tangent);
        }
        mass += m;
        dragSum += m * b.drag;
        b.ClearPending();
    }
    effectiveMass_ = static_cast<float>(mass);

    double v = speed_;
    v += force / mass * dt;
    // Drag follows the acceleration, so a factor of zero also wipes out the speed the forces have
    // just added. With dt at 0.02, a drag of 50 on all the mass gives 1 - 0.02 * 50 = 0; the max
    // keeps stronger drag from reversing the train.
    v *= std::max(0.0, 1.0 - dt * dragSum / mass);
    if (anyWheel) {
        v = std::clamp(v, -static_cast<double>(cap), static_cast<double>(cap));
    }
    speed_ = static_cast<float>(v);

    Advance(module, speed_ * static_cast<double>(dt));
    PoseBodies(dt);
}

void RailVehicle::Advance(PhysicsModule& module, double delta) {
    // Returning before the flags are reset lets a train standing at a dead end go on reporting it.
    if (delta == 0.0) {
        return;
    }
    deadEndAhead_ = false;
    deadEndBehind_ = false;
    double target = front_ + delta;
    if (delta > 0.0) {
        for (int i = 0; target > path_.end(); ++i) {
            RailPiece* next =
                i < kMaxJoinsPerStep ? module.NextPiece(path_.last().geometry.EndPose()) : nullptr;
            if (!next) {
                // Buffer stops: the train stands at the end and can still be driven back.
                target = path_.end();
                deadEndAhead_ = true;
                // Only forward speed is removed, so a reversing speed set later can still take the
                // train away.
                speed_ = std::min(speed_, 0.0f);
                break;
            }
            path_.Append(*next);
        }
    } else {
        // Going backward, the rear body meets the end of the path first. With maxOffset_ at 10 and
        // the path starting at 0, a target of 8 puts the rear at -2: either a piece is prepended
        // or the front is held at 10.
        for (int i = 0; target - maxOffset_ < path_.start(); ++i) {
            RailPiece* prev =
                i < kMaxJoinsPerStep ? module.PreviousPiece(path_.first().geometry.StartPose()) : nullptr;
            if (!prev) {
                target = path_.start() + maxOffset_;
                deadEndBehind_ = true;
                speed_ = std::max(speed_, 0.0f);
                break;
            }
            path_.Prepend(*prev);
        }
    }
    front_ = target;
    // Letting go of the track ahead means the next join is searched for when the front gets there,
    // so a switch thrown in the meantime takes effect. Track behind is kept for at least the
    // train's length, as the rear bodies still need poses on it.
    path_.DropAhead(front_);
    path_.DropBehind(front_ - maxOffset_ - kHistoryBehind);
}

void RailVehicle::PoseBodies(float dt) {
    constexpr float kTurn = 2.0f * std::numbers::pi_v<float>;
    const glm::vec3 xAxis(1.0f, 0.0f, 0.0f);
    for (Slot& s : slots_) {
        RigidBody& b = *s.body;
        const TrackPose pose = path_.PoseAt(front_ - s.offset);
        glm::quat rotation = pose.rotation * s.localRotation;
        glm::vec3 angular(0.0f);
        if (b.isWheel()) {
            const float rate = speed_ / b.radius;
            // Wrapping at a full turn keeps the angle small, so float precision doesn't fade over
            // a long run. At 3 m/s a wheel of radius 0.5 turns at 6 rad/s, or 0.12 rad in a step
            // of 0.02 s.
            s.spin = std::fmod(s.spin + rate * dt, kTurn);
            // Multiplying on the right spins the wheel about its own X axis. That leaves the
            // axle's direction unchanged, so the next line can read it from the spun rotation.
            rotation = rotation * glm::angleAxis(s.spin, xAxis);
            angular = (rotation * xAxis) * rate;
        }
        b.transform().SetPosition(pose.position + pose.rotation * s.localPosition);
        b.transform().SetRotation(glm::normalize(rotation));
        b.SetSimulatedState(pose.tangent * speed_, angular);
    }
}

} // namespace engine
