#include "engine/physics/physics_module.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <unordered_map>

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rail_piece.h"
#include "engine/physics/rail_vehicle.h"
#include "engine/physics/rigid_body.h"

namespace engine {

namespace {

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
constexpr float kMinHalfExtent = 0.005f;
constexpr float kBoxMargin = 0.002f;
constexpr int kMaxContactsPerPair = 4;

std::uint64_t g_writeStamp = 0;

btVector3 ToBt(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
glm::vec3 ToGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btQuaternion ToBt(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
glm::quat ToGlm(const btQuaternion& q) {
    return glm::quat(q.w(), q.x(), q.y(), q.z());
}

/// A world matrix split into what Bullet takes: position, rotation, per-axis scale.
struct Placement {
    glm::vec3 position;
    glm::quat rotation;
    glm::vec3 scale;
};

Placement Decompose(const glm::mat4& m) {
    Placement p;
    glm::vec3 axes[3] = {glm::vec3(m[0]), glm::vec3(m[1]), glm::vec3(m[2])};
    for (int i = 0; i < 3; ++i) {
        p.scale[i] = glm::length(axes[i]);
        axes[i] = p.scale[i] > 1e-8f ? axes[i] / p.scale[i] : glm::vec3(i == 0, i == 1, i == 2);
    }
    p.rotation = glm::normalize(glm::quat_cast(glm::mat3(axes[0], axes[1], axes[2])));
    p.position = glm::vec3(m[3]);
    return p;
}

glm::vec3 HalfExtents(const Collider& c, const glm::vec3& scale) {
    return glm::max(glm::abs(c.localSize() * scale) * 0.5f, glm::vec3(kMinHalfExtent));
}

std::unique_ptr<btBoxShape> MakeUnitBox() {
    // One unit box per collider, sized through its local scaling so it can change every step.
    auto box = std::make_unique<btBoxShape>(btVector3(1.0f, 1.0f, 1.0f));
    box->setMargin(kBoxMargin);
    return box;
}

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

} // namespace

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

namespace {

/// A free Bullet body standing for a RigidBody (a stand-alone body or one off the rails).
struct DynamicProxy {
    RigidBody* body = nullptr;
    std::unique_ptr<btCompoundShape> shape;
    std::vector<std::unique_ptr<btBoxShape>> boxes;
    std::unique_ptr<btRigidBody> rigid;
    std::uint64_t lastWrite = 0;
};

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

} // namespace

namespace {

const glm::mat4 kIdentity(1.0f);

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
bool BoxesOverlap(const ColliderProxy& a, const ColliderProxy& b) {
    constexpr float kEpsilon = 1e-6f; // keeps near-parallel edge axes from false separations
    const glm::mat3 ra = glm::mat3_cast(a.boxRotation);
    const glm::mat3 rb = glm::mat3_cast(b.boxRotation);
    const glm::vec3 d = b.boxCenter - a.boxCenter;
    const glm::vec3 t(glm::dot(d, ra[0]), glm::dot(d, ra[1]), glm::dot(d, ra[2]));
    float r[3][3];
    float ar[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            r[i][j] = glm::dot(ra[i], rb[j]);
            ar[i][j] = std::abs(r[i][j]) + kEpsilon;
        }
    }
    const glm::vec3& ha = a.boxHalf;
    const glm::vec3& hb = b.boxHalf;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(t[i]) > ha[i] + hb[0] * ar[i][0] + hb[1] * ar[i][1] + hb[2] * ar[i][2]) {
            return false;
        }
    }
    for (int j = 0; j < 3; ++j) {
        const float dist = std::abs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]);
        if (dist > ha[0] * ar[0][j] + ha[1] * ar[1][j] + ha[2] * ar[2][j] + hb[j]) {
            return false;
        }
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3;
            const int j2 = (j + 2) % 3;
            const float extentA = ha[i1] * ar[i2][j] + ha[i2] * ar[i1][j];
            const float extentB = hb[j1] * ar[i][j2] + hb[j2] * ar[i][j1];
            if (std::abs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > extentA + extentB) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

struct PhysicsModule::World {
    btDefaultCollisionConfiguration config;
    Dispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btGhostPairCallback ghostCallback;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    btStaticPlaneShape groundShape{btVector3(0.0f, 1.0f, 0.0f), 0.0f};
    std::unique_ptr<btRigidBody> ground;
    float groundY = 0.0f;

    std::vector<std::unique_ptr<ColliderProxy>> colliders; // registration order = id order
    std::uint64_t nextColliderId = 1;
    std::vector<std::unique_ptr<DynamicProxy>> dynamics;
    std::map<PairKey, PairState> pairs;
    bool reclassify = false;

    World() {
        broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostCallback);
        world.setForceUpdateAllAabbs(false);
        btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, &groundShape);
        info.m_friction = 0.8f;
        ground = std::make_unique<btRigidBody>(info);
        world.addRigidBody(ground.get(), kGround, kDynamic);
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

    DynamicProxy* DynamicOf(const RigidBody* body) {
        for (auto& d : dynamics) {
            if (d->body == body) {
                return d.get();
            }
        }
        return nullptr;
    }
};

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

namespace {

void Classify(ColliderProxy& p) {
    const Collider& c = *p.collider;
    p.body = c.attachedRigidbody();
    p.bodyObject = c.attachedBodyObject();
    p.vehicle = c.gameObject().GetComponentInParent<RailVehicle>();
}

} // namespace

// (Re)creates the Bullet object of a collider for its present kind: moving colliders are ghost
// objects that gather their overlaps, static ones plain objects that never move on their own.
static void Rebuild(btDiscreteDynamicsWorld& world, ColliderProxy& p) {
    if (p.object) {
        world.removeCollisionObject(p.object.get());
        p.object.reset();
    }
    p.mover = p.bodyObject != nullptr;
    p.trigger = p.collider->isTrigger;
    if (!p.shape) {
        p.shape = MakeUnitBox();
    }
    const Placement at = Decompose(p.collider->transform().localToWorldMatrix());
    p.shape->setLocalScaling(ToBt(HalfExtents(*p.collider, at.scale)));
    btTransform t(ToBt(at.rotation),
                  ToBt(at.position + at.rotation * (p.collider->localCenter() * at.scale)));

    int group = 0;
    int mask = 0;
    if (p.mover) {
        p.object = std::make_unique<btGhostObject>();
        p.object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
        group = kMover;
        mask = kStatic | kTrigger | kMover;
    } else {
        p.object = std::make_unique<btCollisionObject>();
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        if (p.trigger) {
            flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        }
        p.object->setCollisionFlags(flags);
        group = p.trigger ? kTrigger : kStatic;
        mask = p.trigger ? kMover : (kMover | kDynamic);
    }
    p.object->setCollisionShape(p.shape.get());
    p.object->setWorldTransform(t);
    p.object->setUserPointer(&p);
    world.addCollisionObject(p.object.get(), group, mask);
    // Static objects must not have their bounds recomputed every step; moving ones are updated
    // explicitly by the module.
    p.object->forceActivationState(p.mover ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    p.hasLastWorldCenter = false;
    p.dirty = true;
}

void PhysicsModule::Add(Collider& collider) {
    World& w = *world_;
    auto proxy = std::make_unique<ColliderProxy>();
    proxy->collider = &collider;
    proxy->id = w.nextColliderId++;
    Classify(*proxy);
    Rebuild(w.world, *proxy);
    collider.module_ = this;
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

static void DestroyDynamic(btDiscreteDynamicsWorld& world,
                           std::vector<std::unique_ptr<DynamicProxy>>& dynamics, const RigidBody* body) {
    std::erase_if(dynamics, [&](const std::unique_ptr<DynamicProxy>& d) {
        if (d->body != body) {
            return false;
        }
        world.removeRigidBody(d->rigid.get());
        return true;
    });
}

void PhysicsModule::Remove(RigidBody& body) {
    World& w = *world_;
    if (body.vehicle_) {
        body.vehicle_->ForgetBody(body);
    }
    DestroyDynamic(w.world, w.dynamics, &body);
    std::erase(bodies_, &body);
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
        if (proj.distance <= maxDistance && (!best || proj.distance < best->distance - 1e-4f)) {
            best = TrackPoint{p, proj.s, proj.distance};
        }
    }
    return best;
}

// The fixed step ---------------------------------------------------------------------------------

namespace {

void SyncDynamicBefore(DynamicProxy& d, const glm::vec3& gravity, float dt) {
    RigidBody& b = *d.body;
    btRigidBody& r = *d.rigid;
    r.setGravity(b.useGravity ? ToBt(gravity) : btVector3(0.0f, 0.0f, 0.0f));
    if (b.velocityWrite() > d.lastWrite) {
        r.setLinearVelocity(ToBt(b.velocity()));
    }
    if (b.angularVelocityWrite() > d.lastWrite) {
        r.setAngularVelocity(ToBt(b.angularVelocity()));
    }
    d.lastWrite = std::max({d.lastWrite, b.velocityWrite(), b.angularVelocityWrite()});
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
    const float mass = std::max(body.mass, 1e-3f);
    btVector3 inertia(0.0f, 0.0f, 0.0f);
    d->shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, d->shape.get(), inertia);
    info.m_friction = 0.6f;
    info.m_restitution = 0.1f;
    d->rigid = std::make_unique<btRigidBody>(info);
    d->rigid->setWorldTransform(btTransform(ToBt(at.rotation), ToBt(at.position)));
    d->rigid->setFlags(d->rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    d->rigid->setLinearVelocity(ToBt(body.velocity()));
    d->rigid->setAngularVelocity(ToBt(body.angularVelocity()));
    d->rigid->setDamping(0.0f, 0.0f);
    d->lastWrite = std::max(body.velocityWrite(), body.angularVelocityWrite());
    return d;
}

} // namespace

void PhysicsModule::FixedStep(Engine&, float dt) {
    World& w = *world_;
    ++steps_;

    if (w.reclassify) {
        w.reclassify = false;
        for (RigidBody* b : bodies_) {
            b->underVehicle_ = b->gameObject().GetComponentInParent<RailVehicle>() != nullptr;
        }
        for (auto& c : w.colliders) {
            const bool wasMover = c->bodyObject != nullptr;
            Classify(*c);
            if (wasMover != (c->bodyObject != nullptr)) {
                Rebuild(w.world, *c);
            }
        }
    }

    // 1. Rail vehicles.
    const std::vector<RailVehicle*> vehicles = vehicles_;
    for (RailVehicle* v : vehicles) {
        if (std::find(vehicles_.begin(), vehicles_.end(), v) != vehicles_.end()) {
            v->Step(*this, dt);
        }
    }

    // 2. Free bodies.
    for (RigidBody* b : bodies_) {
        const bool wantsFree = (b->derailed_ || !b->underVehicle_) && !b->isKinematic && !b->vehicle_;
        DynamicProxy* d = w.DynamicOf(b);
        if (wantsFree && !d) {
            auto made = MakeDynamic(*b);
            w.world.addRigidBody(made->rigid.get(), kDynamic, kStatic | kGround | kDynamic);
            made->rigid->forceActivationState(DISABLE_DEACTIVATION);
            w.dynamics.push_back(std::move(made));
        } else if (!wantsFree && d) {
            DestroyDynamic(w.world, w.dynamics, b);
        }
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
        w.world.stepSimulation(dt, 0);
        for (auto& d : w.dynamics) {
            SyncDynamicAfter(*d);
        }
    }

    // 3. Colliders.
    ParentWorlds parentWorlds;
    for (auto& up : w.colliders) {
        ColliderProxy& p = *up;
        Collider& c = *p.collider;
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
            half += glm::abs(glm::inverse(at.rotation) * moved) * 0.5f;
            mid = center - moved * 0.5f;
            p.velocity = p.body ? p.body->velocity() : moved / dt;
            p.lastWorldCenter = center;
            p.hasLastWorldCenter = true;
        }
        p.boxCenter = mid;
        p.boxRotation = at.rotation;
        p.boxHalf = half;
        p.shape->setLocalScaling(ToBt(half));
        p.object->setWorldTransform(btTransform(ToBt(at.rotation), ToBt(mid)));
        w.world.updateSingleAabb(p.object.get());
    }
    w.world.computeOverlappingPairs();

    // 4. Gather one entry per overlapping pair, then dispatch.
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
            const bool sameOwner = (p.vehicle && p.vehicle == q->vehicle) ||
                                   (p.bodyObject && p.bodyObject == q->bodyObject) ||
                                   &p.collider->gameObject() == &q->collider->gameObject();
            if (sameOwner) {
                continue;
            }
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
    const glm::vec3 dir = direction / len;
    struct Callback : btCollisionWorld::ClosestRayResultCallback {
        Callback(const btVector3& from, const btVector3& to, bool triggers)
            : ClosestRayResultCallback(from, to), withTriggers(triggers) {
            m_collisionFilterGroup = -1;
            m_collisionFilterMask = -1;
        }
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
    hit.distance = cb.m_closestHitFraction * maxDistance;
    return hit;
}

} // namespace engine
