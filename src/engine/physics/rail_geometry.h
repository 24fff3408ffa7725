#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

enum class RailKind { Straight, Arc };

/// A point on the rails: where it is, which way the rails run and which way is up there.
/// `rotation` turns the local frame (X right, Y up, Z along the rails) into the world.
struct TrackPose {
    glm::vec3 position{0.0f};
    glm::vec3 tangent{0.0f, 0.0f, 1.0f};
    glm::vec3 up{0.0f, 1.0f, 0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

/// Where a world point lies along a piece: the distance along the rails of the nearest point
/// (clamped to the piece) and how far the world point is from it.
struct TrackProjection {
    float s = 0.0f;
    float distance = 0.0f;
};

/// The shape of one rail piece in world space. The piece starts at `origin` heading along the
/// local +Z of `rotation`; `s` is the true distance along the rails (slope included).
/// Arcs turn toward +X for a positive radius and toward -X for a negative one. The gradient is
/// the rise per metre of horizontal run, as railways state it.
struct RailGeometry {
    RailKind kind = RailKind::Straight;
    float length = 10.0f;
    float radius = 0.0f;
    float gradient = 0.0f;
    glm::vec3 origin{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};

    /// Pose at distance `s` from the start; `s` is clamped to [0, length].
    TrackPose PoseAt(double s) const;
    TrackPose StartPose() const { return PoseAt(0.0); }
    TrackPose EndPose() const { return PoseAt(length); }
    TrackProjection Project(const glm::vec3& world) const;
};

} // namespace engine
