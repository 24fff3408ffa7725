#include "engine/physics/rail_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

// An arc flatter than this is laid as a straight: the maths below divides by the radius.
constexpr float kMinArcRadius = 0.01f;

bool IsArc(const RailGeometry& g) {
    return g.kind == RailKind::Arc && std::abs(g.radius) >= kMinArcRadius;
}

} // namespace

TrackPose RailGeometry::PoseAt(double sIn) const {
    const double s = std::clamp(sIn, 0.0, static_cast<double>(std::max(length, 0.0f)));
    // Most of the line is level; its slope's cosine and sine are then exactly 1 and 0, and every
    // body of every train asks for a pose each step, so the three calls are worth skipping.
    double c = 1.0;
    double sn = 0.0;
    if (gradient != 0.0f) {
        const double slope = std::atan(static_cast<double>(gradient));
        c = std::cos(slope);
        sn = std::sin(slope);
    }
    const double run = s * c; // horizontal distance covered
    const double rise = s * sn;

    glm::dvec3 local;
    glm::dvec3 heading; // horizontal direction of travel
    if (IsArc(*this)) {
        const double r = std::abs(static_cast<double>(radius));
        const double side = radius > 0.0f ? 1.0 : -1.0;
        const double phi = run / r;
        local = {side * r * (1.0 - std::cos(phi)), rise, r * std::sin(phi)};
        heading = {side * std::sin(phi), 0.0, std::cos(phi)};
    } else {
        local = {0.0, rise, run};
        heading = {0.0, 0.0, 1.0};
    }
    const glm::dvec3 tangent = heading * c + glm::dvec3(0.0, sn, 0.0);
    const glm::dvec3 right{heading.z, 0.0, -heading.x}; // up x heading
    const glm::dvec3 up = glm::cross(tangent, right);

    // A level straight's frame is the piece's own (the matrix below would give exactly identity).
    const bool levelStraight = gradient == 0.0f && !IsArc(*this);
    const glm::quat localRot =
        levelStraight ? glm::quat(1.0f, 0.0f, 0.0f, 0.0f)
                      : glm::quat_cast(glm::mat3(glm::vec3(right), glm::vec3(up), glm::vec3(tangent)));
    TrackPose pose;
    pose.position = origin + rotation * glm::vec3(local);
    pose.tangent = glm::normalize(rotation * glm::vec3(tangent));
    pose.up = glm::normalize(rotation * glm::vec3(up));
    pose.rotation = glm::normalize(rotation * localRot);
    return pose;
}

TrackProjection RailGeometry::Project(const glm::vec3& world) const {
    const glm::dvec3 local = glm::dvec3(glm::inverse(rotation) * (world - origin));
    const double slope = std::atan(static_cast<double>(gradient));
    const double c = std::cos(slope);
    const double sn = std::sin(slope);
    const double len = std::max(length, 0.0f);

    auto measure = [&](double s) {
        s = std::clamp(s, 0.0, len);
        return TrackProjection{static_cast<float>(s), glm::length(PoseAt(s).position - world)};
    };

    if (!IsArc(*this)) {
        return measure(local.z * c + local.y * sn);
    }
    const double r = std::abs(static_cast<double>(radius));
    const double side = radius > 0.0f ? 1.0 : -1.0;
    // Angle of the point around the arc's centre, measured from the start.
    const double phi = std::atan2(local.z, -side * (local.x - side * r));
    // phi * r is horizontal run, and dividing by c restores distance along the slope. atan2 gives
    // no angle above pi, so a point three quarters round an arc comes out as -pi/2; the second
    // candidate adds the full turn, and the nearer one wins.
    const TrackProjection a = measure(phi * r / c);
    const TrackProjection b = measure((phi + 2.0 * std::numbers::pi) * r / c); // arcs longer than half a turn
    return a.distance <= b.distance ? a : b;
}

} // namespace engine
