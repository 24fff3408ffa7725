/*
 * Turns the local values of a tree of transforms into world poses, and world values back into
 * local ones. With a parent, world reads go through World(), which brings the parent's pose up to
 * date before its own; a root answers position, rotation and scale straight from its local fields.
 * World setters convert their argument and write only local fields, so nothing is marked stale and
 * the next read finds the change by comparison. The tree is linked both ways, by parent_ and the
 * parent's children_, and the two must change together.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "engine/core/game_object.h"

namespace engine {

// Cuts both links but leaves the local values alone, so the object's world pose changes unless the
// caller restores it, as SetParent does.
void Transform::DetachFromParent() {
    if (!parent_) {
        return;
    }
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_ || newParent == this || (newParent && newParent->IsChildOf(this))) {
        return;
    }
    // The world pose and active state are read before the links change, because afterwards they
    // would be worked out under the new parent.
    const glm::vec3 worldPos = position();
    const glm::quat worldRot = rotation();
    const glm::vec3 worldScale = lossyScale();
    const bool wasActive = owner_.activeInHierarchy();
    DetachFromParent();
    parent_ = newParent;
    if (parent_) {
        // A newly attached transform becomes the last child; SetSiblingIndex moves it elsewhere.
        parent_->children_.push_back(this);
    }
    // The setters convert through parent_, so they must run after the new link is made. Without
    // this step the local values stay as they are and the object takes its place relative to the
    // new parent.
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        const glm::vec3 parentScale = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
        localScale = worldScale / parentScale;
    }
    owner_.OnHierarchyActiveMaybeChanged(wasActive);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        return nullptr;
    }
    return children_[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    if (!parent_) {
        return 0;
    }
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) {
        return;
    }
    auto& siblings = parent_->children_;
    // The transform is taken out first, so the index counts positions among the remaining
    // siblings. With A, B, C, moving A to 1 gives B, A, C, and moving it to 9 is clamped to 2,
    // giving B, C, A.
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
}

// Descends one name per pass: "Body/Door" looks for a child "Body", then for "Door" under it. The
// first child with a matching name is taken and later namesakes are not tried, even if the rest of
// the path fails there. An empty path gives this transform itself.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* child : current->children_) {
            if (child->owner_.name == name) {
                next = child;
                break;
            }
        }
        if (!next) {
            return nullptr;
        }
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) {
        t = t->parent_;
    }
    return t;
}

// Applied to a point, this scales first, then rotates, then translates.
glm::mat4 Transform::localMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition);
    m *= glm::mat4_cast(localRotation);
    m = glm::scale(m, localScale);
    return m;
}

const Transform::WorldPose& Transform::World() const {
    // The recursion climbs to the root on every read, so a change in any ancestor is seen here as
    // a new parent stamp. Stamp 0 stands for no parent, which no built pose can have.
    const WorldPose* parentPose = parent_ ? &parent_->World() : nullptr;
    const std::uint64_t parentStamp = parentPose ? parentPose->stamp : 0;
    WorldPose& w = world_;
    if (w.stamp != 0 && w.parentStamp == parentStamp && w.fromPosition == localPosition &&
        w.fromRotation == localRotation && w.fromScale == localScale) {
        return w;
    }
    w.fromPosition = localPosition;
    w.fromRotation = localRotation;
    w.fromScale = localScale;
    w.parentStamp = parentStamp;
    if (parentPose) {
        w.matrix = parentPose->matrix * localMatrix();
        w.rotation = parentPose->rotation * localRotation;
        // Scales are multiplied per axis without regard to rotation, so unlike the matrix this
        // value cannot express the skew that a rotated child gets under an unevenly scaled parent.
        w.scale = parentPose->scale * localScale;
    } else {
        w.matrix = localMatrix();
        w.rotation = localRotation;
        w.scale = localScale;
    }
    // Stamps are unique across transforms, so a child notices a new parent as well as a moved one.
    w.stamp = ++worldBuilds_;
    return w;
}

glm::mat4 Transform::worldToLocalMatrix() const {
    // Refreshes the stamp before it is compared. The inverse is computed only when asked for, and
    // at most once for each build of the pose.
    World();
    WorldPose& w = world_;
    if (w.inverseStamp != w.stamp) {
        w.inverse = glm::inverse(w.matrix);
        w.inverseStamp = w.stamp;
    }
    return w.inverse;
}

glm::vec3 Transform::position() const {
    return parent_ ? glm::vec3(World().matrix[3]) : localPosition;
}

void Transform::SetPosition(const glm::vec3& world) {
    localPosition = parent_ ? parent_->InverseTransformPoint(world) : world;
}

glm::quat Transform::rotation() const {
    return parent_ ? World().rotation : localRotation;
}

void Transform::SetRotation(const glm::quat& world) {
    // Solves parent * local = world for local; normalizing keeps rounding errors from building up
    // over repeated calls.
    localRotation = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * world) : world;
}

glm::vec3 Transform::lossyScale() const {
    return parent_ ? World().scale : localScale;
}

glm::quat Transform::FromEuler(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return qy * qx * qz;
}

glm::vec3 Transform::ToEuler(const glm::quat& q) {
    // Inverse of FromEuler (Y * X * Z); angles are returned in [0, 360).
    const glm::mat3 m = glm::mat3_cast(q);
    // For Y * X * Z this element is -sin(x). Rounding can push it just past 1, where asin would
    // give NaN, hence the clamp.
    const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sx);
    float y;
    float z;
    // Near x = ±90 degrees cos(x) vanishes and with it both atan2 pairs, while y and z turn about
    // the same axis. There z is set to 0 and y carries the combined turn.
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    // An angle of -30 comes back as 330, so a negative angle given to SetEulerAngles does not read
    // back as written.
    auto wrap = [](float deg) {
        deg = std::fmod(deg, 360.0f);
        return deg < 0.0f ? deg + 360.0f : deg;
    };
    return {wrap(glm::degrees(x)), wrap(glm::degrees(y)), wrap(glm::degrees(z))};
}

glm::vec3 Transform::localEulerAngles() const {
    return ToEuler(localRotation);
}
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
    localRotation = FromEuler(degrees);
}
glm::vec3 Transform::eulerAngles() const {
    return ToEuler(rotation());
}
void Transform::SetEulerAngles(const glm::vec3& degrees) {
    SetRotation(FromEuler(degrees));
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(world, 1.0f));
}

void Transform::Translate(const glm::vec3& delta, bool worldSpace) {
    if (worldSpace) {
        SetPosition(position() + delta);
    } else {
        // The local delta is turned by this rotation but not scaled by localScale, and is counted
        // in the parent's units.
        localPosition += localRotation * delta;
    }
}

void Transform::LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp) {
    const glm::vec3 dir = worldTarget - position();
    // A target at this very position gives no direction, and normalizing a zero vector would give
    // NaN, so the rotation is kept.
    if (glm::length(dir) < 1e-6f) {
        return;
    }
    // quatLookAtLH looks down +Z, which is this engine's forward.
    SetRotation(glm::quatLookAtLH(glm::normalize(dir), worldUp));
}

// A transform counts as its own child, and a null ancestor gives false. SetParent relies on this
// walk to refuse a parent from its own subtree, which would close a loop and make World() recurse
// without end.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == ancestor) {
            return true;
        }
    }
    return false;
}

} // namespace engine
