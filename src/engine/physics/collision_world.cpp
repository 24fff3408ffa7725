/*
 * Tests two collider boxes for overlap and keeps the Bullet object that stands for a collider in
 * line with what the collider hangs under. Classify has to run before Rebuild, since Rebuild
 * chooses a moving or static object by the body object that Classify stored. A rebuild replaces
 * the object with its broadphase group and mask, and keeps the shape.
 */
#include "engine/physics/collision_world.h"

#include <cmath>

#include "engine/physics/bullet_bridge.h"
#include "engine/physics/rail_vehicle.h"
#include "engine/physics/rigid_body.h"

namespace engine::physics_detail {

// The half extents are 1, so the local scaling set later is itself the box's half extents: a
// scaling of (2, 1, 3) gives a box of 4 by 2 by 6.
std::unique_ptr<btBoxShape> MakeUnitBox() {
    // One unit box per collider, sized through its local scaling so it can change every step.
    auto box = std::make_unique<btBoxShape>(btVector3(1.0f, 1.0f, 1.0f));
    box->setMargin(kBoxMargin);
    return box;
}

// Looks for an axis that separates the boxes: the face axes of a, those of b, then the cross
// products of their edges. The first gap found ends the test. Unrotated boxes of half size 1 with
// centres 2.5 apart along x fail the first check, as 2.5 exceeds about 2.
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

void Classify(ColliderProxy& p) {
    const Collider& c = *p.collider;
    p.body = c.attachedRigidbody();
    p.bodyObject = c.attachedBodyObject();
    p.vehicle = c.gameObject().GetComponentInParent<RailVehicle>();
}

// (Re)creates the Bullet object of a collider for its present kind: moving colliders are ghost
// objects that gather their overlaps, static ones plain objects that never move on their own.
void Rebuild(btDiscreteDynamicsWorld& world, ColliderProxy& p) {
    // The world holds a bare pointer, so the object must leave it before it is freed.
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
    // The overlap and ray code gets from a Bullet object back to its record through this pointer,
    // so the record must stay at one address while the object lives.
    p.object->setUserPointer(&p);
    world.addCollisionObject(p.object.get(), group, mask);
    // Static objects must not have their bounds recomputed every step; moving ones are updated
    // explicitly by the module.
    p.object->forceActivationState(p.mover ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    // With no last centre the next sync does not sweep from an old place, and dirty makes a static
    // collider sync even if its pose is unchanged.
    p.hasLastWorldCenter = false;
    p.dirty = true;
}

} // namespace engine::physics_detail
