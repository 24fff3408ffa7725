/*
 * Keeps the registered colliders, bodies, rail vehicles and track pieces, advances them in fixed
 * steps and tells game behaviours which colliders began or ceased to overlap. Registering a body
 * or vehicle raises a flag, and the next step works out anew what the colliders belong to. Within
 * a step the poses settle first, then the Bullet boxes are laid over them, and the overlaps are
 * read from those boxes. Callbacks go out last, from a local list of events, so a handler that
 * changes registrations does not disturb the gathering. Ray queries see the boxes as last synced.
 */
#include "engine/physics/physics_module.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/log.h"
#include "engine/physics/bullet_bridge.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision_world.h"
#include "engine/physics/free_bodies.h"
#include "engine/physics/rail_piece.h"
#include "engine/physics/rail_vehicle.h"
#include "engine/physics/rigid_body.h"

namespace engine {

using namespace physics_detail;

namespace {
// One counter shared by all modules, so stamps can be compared wherever they were taken. The first
// one handed out is 1, above the 0 that DynamicProxy::lastWrite starts from.
std::uint64_t g_writeStamp = 0;
} // namespace

// Registration -----------------------------------------------------------------------------------

PhysicsModule::PhysicsModule() : world_(std::make_unique<World>()) {}

PhysicsModule::~PhysicsModule() {
    for (auto& c : world_->colliders) {
        c->collider->module_ = nullptr;
        c->collider->proxy_ = nullptr;
    }
    for (RigidBody* b : bodies_) {
        b->module_ = nullptr;
    }
    for (RailVehicle* v : vehicles_) {
        v->Release();
        v->module_ = nullptr;
    }
    for (RailPiece* p : pieces_) {
        p->module_ = nullptr;
    }
}

PhysicsModule* PhysicsModule::Of(const Component& component) {
    return component.gameObject().engine().GetModule<PhysicsModule>();
}

std::uint64_t PhysicsModule::NextWriteStamp() {
    return ++g_writeStamp;
}

std::size_t PhysicsModule::pairCount() const {
    return world_->pairs.size();
}

// The plane shape itself stays at height 0 and the transform carries the height. The bounds are
// refreshed by hand because the world is set not to update those of inactive objects.
void PhysicsModule::SetGroundHeight(float y) {
    world_->groundY = y;
    btTransform t;
    t.setIdentity();
    t.setOrigin(btVector3(0.0f, y, 0.0f));
    world_->ground->setWorldTransform(t);
    world_->world.updateSingleAabb(world_->ground.get());
}

float PhysicsModule::groundHeight() const {
    return world_->groundY;
}

void PhysicsModule::Add(Collider& collider) {
    World& w = *world_;
    auto proxy = std::make_unique<ColliderProxy>();
    proxy->collider = &collider;
    proxy->id = w.nextColliderId++;
    Classify(*proxy);
    Rebuild(w.world, *proxy);
    collider.module_ = this;
    // The record lives on the heap, so this pointer stays good when the vector grows or shifts its
    // elements.
    collider.proxy_ = proxy.get();
    w.colliders.push_back(std::move(proxy));
}

void PhysicsModule::Remove(Collider& collider) {
    World& w = *world_;
    ColliderProxy* p = collider.proxy_;
    collider.module_ = nullptr;
    collider.proxy_ = nullptr;
    if (!p) {
        return;
    }
    // Contacts end silently: a disabled or vanished collider gets no exit callback.
    std::erase_if(w.pairs,
                  [&](const auto& entry) { return entry.first.a == p->id || entry.first.b == p->id; });
    if (p->object) {
        w.world.removeCollisionObject(p->object.get());
    }
    std::erase_if(w.colliders, [&](const std::unique_ptr<ColliderProxy>& c) { return c.get() == p; });
}

void PhysicsModule::Add(RigidBody& body) {
    body.module_ = this;
    bodies_.push_back(&body);
    world_->reclassify = true;
}

void PhysicsModule::Remove(RigidBody& body) {
    World& w = *world_;
    if (body.vehicle_) {
        body.vehicle_->ForgetBody(body);
    }
    DestroyDynamic(w.world, w.dynamics, &body);
    std::erase(bodies_, &body);
    // Until the next step classifies the colliders again, these pointers would refer to a body
    // that may be gone.
    for (auto& c : w.colliders) {
        if (c->body == &body) {
            c->body = nullptr;
        }
    }
    body.module_ = nullptr;
    w.reclassify = true;
}

void PhysicsModule::Add(RailVehicle& vehicle) {
    vehicle.module_ = this;
    vehicle.Rebuild();
    vehicles_.push_back(&vehicle);
    world_->reclassify = true;
}

void PhysicsModule::Remove(RailVehicle& vehicle) {
    vehicle.Release();
    vehicle.module_ = nullptr;
    std::erase(vehicles_, &vehicle);
    world_->reclassify = true;
}

// Keeps pieces_ sorted by order(), equal orders in the sequence they were added: a 2 added to 1,
// 2, 3 lands between 2 and 3. NextPiece and PreviousPiece return the first match, so this decides
// between rival pieces, and order() must not change while a piece is registered.
void PhysicsModule::Add(RailPiece& piece) {
    piece.module_ = this;
    auto at =
        std::upper_bound(pieces_.begin(), pieces_.end(), &piece,
                         [](const RailPiece* a, const RailPiece* b) { return a->order() < b->order(); });
    pieces_.insert(at, &piece);
}

void PhysicsModule::Remove(RailPiece& piece) {
    piece.module_ = nullptr;
    std::erase(pieces_, &piece);
}

// Marks the body so that the next StepFreeBodies can give it a Bullet body, provided it is not
// kinematic and no vehicle holds it. A second call logs nothing.
void PhysicsModule::Derail(RigidBody& body) {
    if (body.vehicle_) {
        body.vehicle_->ForgetBody(body);
    }
    if (!body.derailed_) {
        body.derailed_ = true;
        Log("physics")->debug("'{}' left the rails", body.gameObject().name);
    }
}

// Track queries ----------------------------------------------------------------------------------

RailPiece* PhysicsModule::NextPiece(const TrackPose& end) const {
    // A piece follows when its start lies within kJoinDistance of the given end and the dot
    // product of the two headings reaches kJoinHeadingCos. A piece laid the other way round is not
    // found, since its end is not looked at.
    for (RailPiece* p : pieces_) {
        if (p->length <= 1e-3f || glm::length(p->worldStart() - end.position) > kJoinDistance) {
            continue;
        }
        if (!p->railsEnabled()) {
            continue;
        }
        if (glm::dot(p->geometry().StartPose().tangent, end.tangent) >= kJoinHeadingCos) {
            return p;
        }
    }
    return nullptr;
}

RailPiece* PhysicsModule::PreviousPiece(const TrackPose& start) const {
    for (RailPiece* p : pieces_) {
        if (p->length <= 1e-3f || !p->railsEnabled()) {
            continue;
        }
        const TrackPose end = p->geometry().EndPose();
        if (glm::length(end.position - start.position) <= kJoinDistance &&
            glm::dot(end.tangent, start.tangent) >= kJoinHeadingCos) {
            return p;
        }
    }
    return nullptr;
}

std::optional<TrackPoint> PhysicsModule::NearestTrackPoint(const glm::vec3& world, float maxDistance) const {
    std::optional<TrackPoint> best;
    for (RailPiece* p : pieces_) {
        if (!p->railsEnabled()) {
            continue;
        }
        const TrackProjection proj = p->geometry().Project(world);
        // A later piece must be closer by more than 1e-4 to win, so at a joint, where two pieces
        // are about equally near, the earlier one is kept: 0.49995 does not replace 0.5.
        if (proj.distance <= maxDistance && (!best || proj.distance < best->distance - 1e-4f)) {
            best = TrackPoint{p, proj.s, proj.distance};
        }
    }
    return best;
}

// The fixed step ---------------------------------------------------------------------------------

void PhysicsModule::FixedStep(Engine&, float dt) {
    ++steps_;
    // Components registered or removed since the last step are sorted first, then the phases
    // run in this order, each on what the one before left:
    //  1. rail vehicles move along the track and pose their bodies;
    //  2. the free bodies take the game's writes and Bullet steps them;
    //  3. every collider's box is brought to where its object now is;
    //  4. the overlapping pairs are gathered, diffed against the last step and dispatched.
    ApplyRegistrationChanges();
    AdvanceRailVehicles(dt);
    StepFreeBodies(dt);
    SyncColliders(dt);
    DispatchOverlaps();
}

void PhysicsModule::ApplyRegistrationChanges() {
    World& w = *world_;
    if (w.reclassify) {
        w.reclassify = false;
        for (RigidBody* b : bodies_) {
            b->underVehicle_ = b->gameObject().GetComponentInParent<RailVehicle>() != nullptr;
        }
        for (auto& c : w.colliders) {
            // Read before Classify overwrites it. The Bullet object is rebuilt when a collider
            // turned from static to moving or back; otherwise the new owners are enough.
            const bool wasMover = c->bodyObject != nullptr;
            Classify(*c);
            if (wasMover != (c->bodyObject != nullptr)) {
                Rebuild(w.world, *c);
            }
        }
    }
}

void PhysicsModule::AdvanceRailVehicles(float dt) {
    // A vehicle's step may change vehicles_, so the loop walks a copy and skips those removed
    // meanwhile. Vehicles added meanwhile wait for the next step.
    const std::vector<RailVehicle*> vehicles = vehicles_;
    for (RailVehicle* v : vehicles) {
        if (std::find(vehicles_.begin(), vehicles_.end(), v) != vehicles_.end()) {
            v->Step(*this, dt);
        }
    }
}

void PhysicsModule::StepFreeBodies(float dt) {
    World& w = *world_;
    for (RigidBody* b : bodies_) {
        // Bullet drives a body that is under no vehicle or has derailed, unless it is kinematic or
        // a vehicle still holds it. When the answer changes, the Bullet body is made or destroyed
        // here.
        const bool wantsFree = (b->derailed_ || !b->underVehicle_) && !b->isKinematic && !b->vehicle_;
        DynamicProxy* d = w.DynamicOf(b);
        if (wantsFree && !d) {
            auto made = MakeDynamic(*b);
            // The mask leaves out kMover: a free body collides with static colliders, the ground
            // and other free bodies, and does not run into the ghosts of its own colliders.
            w.world.addRigidBody(made->rigid.get(), kDynamic, kStatic | kGround | kDynamic);
            made->rigid->forceActivationState(DISABLE_DEACTIVATION);
            w.dynamics.push_back(std::move(made));
        } else if (!wantsFree && d) {
            DestroyDynamic(w.world, w.dynamics, b);
        }
        // The game moves a kinematic body, so its velocity is derived from its path: 0.1 in a dt
        // of 0.02 gives 5. The first step and a jump beyond kTeleport give zero.
        if (b->isKinematic && !b->vehicle_) {
            const glm::vec3 at = b->transform().position();
            const glm::vec3 moved =
                b->hasLastKinematicPosition_ ? at - b->lastKinematicPosition_ : glm::vec3(0.0f);
            b->velocity_ = glm::length(moved) > kTeleport ? glm::vec3(0.0f) : moved / dt;
            b->lastKinematicPosition_ = at;
            b->hasLastKinematicPosition_ = true;
        } else {
            b->hasLastKinematicPosition_ = false;
        }
    }
    if (!w.dynamics.empty()) {
        w.world.setGravity(ToBt(gravity));
        for (auto& d : w.dynamics) {
            SyncDynamicBefore(*d, gravity, dt);
        }
        // With no substeps allowed, Bullet advances by dt in one go and keeps no remainder, so the
        // poses read back belong to this step.
        w.world.stepSimulation(dt, 0);
        for (auto& d : w.dynamics) {
            SyncDynamicAfter(*d);
        }
    }
}

void PhysicsModule::SyncColliders(float dt) {
    World& w = *world_;
    ParentWorlds parentWorlds;
    for (auto& up : w.colliders) {
        ColliderProxy& p = *up;
        Collider& c = *p.collider;
        // A static collider that becomes a trigger, or stops being one, needs another broadphase
        // group and mask. Movers have the same group either way, so for them recording the flag is
        // enough.
        if (c.isTrigger != p.trigger && !p.mover) {
            Rebuild(w.world, p);
        }
        p.trigger = c.isTrigger;
        const Transform& t = c.transform();
        glm::mat4 m;
        if (p.mover) {
            m = t.localToWorldMatrix();
        } else {
            // Most static colliders share a few parents (their track sections): each parent's
            // world matrix is worked out once a step, and a collider is re-synced only when its
            // own pose or its parent's changed.
            const Transform* parent = t.parent();
            const glm::mat4& parentWorld = parent ? parentWorlds.Get(*parent) : kIdentity;
            // The comparison is exact, with no tolerance, so a slow drift is not lost. dirty
            // forces a sync after a rebuild, when the stored pose may still match.
            if (!p.dirty && t.localPosition == p.lastPosition && t.localRotation == p.lastRotation &&
                t.localScale == p.lastScale && parent == p.lastParent && parentWorld == p.lastParentWorld &&
                c.localCenter() == p.lastCenter && c.localSize() == p.lastSize) {
                continue;
            }
            p.lastPosition = t.localPosition;
            p.lastRotation = t.localRotation;
            p.lastScale = t.localScale;
            p.lastParent = parent;
            p.lastParentWorld = parentWorld;
            m = parentWorld * t.localMatrix();
        }
        p.dirty = false;
        p.lastCenter = c.localCenter();
        p.lastSize = c.localSize();
        const Placement at = Decompose(m);
        const glm::vec3 center = at.position + at.rotation * (c.localCenter() * at.scale);
        glm::vec3 half = HalfExtents(c, at.scale);
        glm::vec3 mid = center;
        if (p.mover) {
            // Sweep the box over the step so a fast collider cannot jump a thin trigger.
            glm::vec3 moved = p.hasLastWorldCenter ? center - p.lastWorldCenter : glm::vec3(0.0f);
            if (glm::length(moved) > kTeleport) {
                moved = glm::vec3(0.0f);
            }
            // moved is first turned into the box's own axes, as half is measured along them. A box
            // of half width 0.5 that went 2 along its x gets a half width of 1.5 and a middle 1
            // behind its centre. It then spans -2.5 to 0.5 around the new centre: the old box, the
            // new one and the gap.
            half += glm::abs(glm::inverse(at.rotation) * moved) * 0.5f;
            mid = center - moved * 0.5f;
            p.velocity = p.body ? p.body->velocity() : moved / dt;
            p.lastWorldCenter = center;
            p.hasLastWorldCenter = true;
        }
        p.boxCenter = mid;
        p.boxRotation = at.rotation;
        p.boxHalf = half;
        // For movers Bullet holds the swept box too, so contact tests and rays meet the stretch
        // passed in this step as well as the final place.
        p.shape->setLocalScaling(ToBt(half));
        p.object->setWorldTransform(btTransform(ToBt(at.rotation), ToBt(mid)));
        w.world.updateSingleAabb(p.object.get());
    }
    w.world.computeOverlappingPairs();
}

void PhysicsModule::DispatchOverlaps() {
    World& w = *world_;
    std::map<PairKey, PairState> current;
    for (auto& up : w.colliders) {
        ColliderProxy& p = *up;
        if (!p.mover) {
            continue;
        }
        auto* ghost = static_cast<btGhostObject*>(p.object.get());
        for (int i = 0; i < ghost->getNumOverlappingObjects(); ++i) {
            btCollisionObject* other = ghost->getOverlappingObject(i);
            auto* q = static_cast<ColliderProxy*>(other->getUserPointer());
            if (!q || q == &p) {
                continue;
            }
            // Parts of one vehicle, one body or one object do not report each other. The null
            // checks matter: two colliders without a vehicle must not count as sharing one.
            const bool sameOwner = (p.vehicle && p.vehicle == q->vehicle) ||
                                   (p.bodyObject && p.bodyObject == q->bodyObject) ||
                                   &p.collider->gameObject() == &q->collider->gameObject();
            if (sameOwner) {
                continue;
            }
            // Two movers find each other from both sides. Sorting the ids gives one key, so 7
            // meeting 3 and 3 meeting 7 both become {3, 7}, and a pair already recorded is
            // skipped.
            const PairKey key{std::min(p.id, q->id), std::max(p.id, q->id)};
            if (current.count(key)) {
                continue;
            }
            const btBroadphaseProxy* pa = p.object->getBroadphaseHandle();
            const btBroadphaseProxy* pb = other->getBroadphaseHandle();
            if (!TestAabbAgainstAabb2(pa->m_aabbMin, pa->m_aabbMax, pb->m_aabbMin, pb->m_aabbMax)) {
                continue; // the broadphase drops separated pairs lazily
            }
            const bool trigger = p.trigger || q->trigger;
            ContactCollector collector(p.object.get());
            if (trigger) {
                // A trigger needs no contact points: an exact box test is far cheaper than GJK.
                if (!BoxesOverlap(p, *q)) {
                    continue;
                }
            } else {
                // Tests the pair directly, since Dispatcher keeps ghosts out of Bullet's regular
                // narrow phase. The collector drops points separated by more than kTouch, so a
                // near miss does not count as contact.
                w.world.contactPairTest(p.object.get(), other, collector);
                if (collector.points.empty()) {
                    continue;
                }
            }
            const bool pIsA = p.id < q->id;
            PairState state;
            state.a = Ref<Collider>(pIsA ? p.collider : q->collider);
            state.b = Ref<Collider>(pIsA ? q->collider : p.collider);
            state.trigger = trigger;
            state.velocityA = pIsA ? p.velocity : q->velocity;
            state.velocityB = pIsA ? q->velocity : p.velocity;
            state.contacts = std::move(collector.points);
            // The collector orients the normals for p, while PairState keeps them as seen by the
            // lower id.
            if (!pIsA) {
                for (ContactPoint& cp : state.contacts) {
                    cp.normal = -cp.normal;
                }
            }
            current.emplace(key, std::move(state));
        }
    }

    struct Event {
        bool enter;
        PairState state;
    };
    std::vector<Event> events;
    // Exits carry the last step's record, as the pair is no longer in current, and go out ahead of
    // the enters. A pair found in both sets gets no event.
    for (const auto& [key, state] : w.pairs) {
        if (!current.count(key)) {
            events.push_back({false, state});
        }
    }
    for (const auto& [key, state] : current) {
        if (!w.pairs.count(key)) {
            events.push_back({true, state});
        }
    }
    // Replaced before the callbacks run, so a handler that removes a collider erases its pairs
    // from the new set, and pairCount() is already up to date.
    w.pairs = std::move(current);
    for (Event& e : events) {
        Dispatch(e.enter, e.state.trigger, e.state.a, e.state.b, e.state.contacts, e.state.velocityA,
                 e.state.velocityB);
    }
}

namespace {

/// Calls `fn` on every behaviour that hears `collider`: those on its object and on its body's
/// object. Behaviours get the call even while disabled, never on an inactive or destroyed object.
template <typename Fn> void Notify(Collider& collider, Fn&& fn) {
    GameObject* own = &collider.gameObject();
    GameObject* body = collider.attachedBodyObject();
    for (GameObject* object : {own, body != own ? body : nullptr}) {
        if (!object || object->isDestroyed() || !object->activeInHierarchy()) {
            continue;
        }
        for (Behaviour* b : object->GetComponents<Behaviour>()) {
            // Checked again before each call, because an earlier handler may have destroyed the
            // behaviour or deactivated the object.
            if (!b->isDestroyed() && !object->isDestroyed() && object->activeInHierarchy()) {
                fn(*b);
            }
        }
    }
}

} // namespace

void PhysicsModule::Dispatch(bool enter, bool trigger, const Ref<Collider>& aRef, const Ref<Collider>& bRef,
                             const std::vector<ContactPoint>& contacts, const glm::vec3& velocityA,
                             const glm::vec3& velocityB) {
    Collider* a = aRef.get();
    Collider* b = bRef.get();
    // A handler run earlier in this batch may have destroyed a collider; the event is then dropped
    // for both sides.
    if (!a || !b) {
        return;
    }
    if (trigger) {
        if (enter) {
            Notify(*a, [&](Behaviour& h) { h.OnTriggerEnter(*b); });
            Notify(*b, [&](Behaviour& h) { h.OnTriggerEnter(*a); });
        } else {
            Notify(*a, [&](Behaviour& h) { h.OnTriggerExit(*b); });
            Notify(*b, [&](Behaviour& h) { h.OnTriggerExit(*a); });
        }
        return;
    }
    // Each side gets the other's velocity relative to its own: with a at 3 and b at 0 along x, a
    // is told -3 and b 3. On exit the contact lists stay empty.
    Collision forA{b, &b->gameObject(), b->attachedRigidbody(), {}, velocityB - velocityA};
    Collision forB{a, &a->gameObject(), a->attachedRigidbody(), {}, velocityA - velocityB};
    if (enter) {
        forA.contacts = contacts;
        forB.contacts = contacts;
        for (ContactPoint& cp : forB.contacts) {
            cp.normal = -cp.normal;
        }
        Notify(*a, [&](Behaviour& h) { h.OnCollisionEnter(forA); });
        Notify(*b, [&](Behaviour& h) { h.OnCollisionEnter(forB); });
    } else {
        Notify(*a, [&](Behaviour& h) { h.OnCollisionExit(forA); });
        Notify(*b, [&](Behaviour& h) { h.OnCollisionExit(forB); });
    }
}

// Queries ----------------------------------------------------------------------------------------

std::optional<RaycastHit> PhysicsModule::Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                                 float maxDistance, bool hitTriggers) const {
    const float len = glm::length(direction);
    if (len <= 0.0f || maxDistance <= 0.0f) {
        return std::nullopt;
    }
    // Brought to unit length so that maxDistance and the hit distance are in world units, whatever
    // the length of direction.
    const glm::vec3 dir = direction / len;
    struct Callback : btCollisionWorld::ClosestRayResultCallback {
        Callback(const btVector3& from, const btVector3& to, bool triggers)
            : ClosestRayResultCallback(from, to), withTriggers(triggers) {
            m_collisionFilterGroup = -1;
            m_collisionFilterMask = -1;
        }
        // Replaces Bullet's group and mask test. Objects without a record, such as the ground and
        // the free bodies' Bullet bodies, are passed through; a free body is hit through its
        // collider boxes instead.
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            auto* p = static_cast<const ColliderProxy*>(object->getUserPointer());
            return p && (withTriggers || !p->trigger);
        }
        bool withTriggers;
    };
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + dir * maxDistance);
    Callback cb(from, to, hitTriggers);
    world_->world.rayTest(from, to, cb);
    if (!cb.hasHit()) {
        return std::nullopt;
    }
    auto* p = static_cast<const ColliderProxy*>(cb.m_collisionObject->getUserPointer());
    RaycastHit hit;
    hit.collider = p->collider;
    hit.point = ToGlm(cb.m_hitPointWorld);
    hit.normal = ToGlm(cb.m_hitNormalWorld);
    // The fraction runs from 0 at the origin to 1 at maxDistance: 0.25 of 40 is 10.
    hit.distance = cb.m_closestHitFraction * maxDistance;
    return hit;
}

} // namespace engine
