#pragma once

// The few conversions between the engine's glm types and Bullet's that the collision world and
// the free bodies share. Internal to the physics module.

#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/collider.h"

namespace engine::physics_detail {

// Boxes thinner than this are thickened so that Bullet never sees a degenerate shape.
constexpr float kMinHalfExtent = 0.005f;

inline btVector3 ToBt(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
inline glm::vec3 ToGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline glm::quat ToGlm(const btQuaternion& q) {
    return glm::quat(q.w(), q.x(), q.y(), q.z());
}

/// A world matrix split into what Bullet takes: position, rotation, per-axis scale.
struct Placement {
    glm::vec3 position;
    glm::quat rotation;
    glm::vec3 scale;
};

inline Placement Decompose(const glm::mat4& m) {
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

inline glm::vec3 HalfExtents(const Collider& c, const glm::vec3& scale) {
    return glm::max(glm::abs(c.localSize() * scale) * 0.5f, glm::vec3(kMinHalfExtent));
}

} // namespace engine::physics_detail
