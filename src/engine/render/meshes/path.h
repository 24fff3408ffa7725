#pragma once

#include <vector>

#include <glm/glm.hpp>

namespace engine::meshes {

/// A point on a sampled curve with its level frame: `side` is horizontal and points to the right of
/// travel (+X when travelling +Z), up is always world Y.
struct PathPoint {
    glm::vec3 position{0.0f};
    glm::vec3 tangent{0.0f, 0.0f, 1.0f};
    glm::vec3 side{1.0f, 0.0f, 0.0f};
};

/// Length of the polyline through `points`.
float PathLength(const std::vector<glm::vec3>& points);

/// Point at `distance` metres along the polyline (clamped to its ends), with the tangent of the
/// segment it lies on.
PathPoint PointAtDistance(const std::vector<glm::vec3>& points, float distance);

/// Walks a polyline by increasing distance without searching it from the start each time, so laying
/// thousands of parts along a long path stays linear. Asking for a shorter distance than last
/// time starts the walk over.
class PathCursor {
public:
    explicit PathCursor(const std::vector<glm::vec3>& points) : points_(points) {}
    PathPoint At(float distance);

private:
    const std::vector<glm::vec3>& points_;
    std::size_t segment_ = 1;
    float walked_ = 0.0f; // distance at the start of `segment_`
    float last_ = 0.0f;
    glm::vec3 side_{1.0f, 0.0f, 0.0f};
};

/// The horizontal side vector for a direction of travel; falls back to `fallback` when travel is
/// vertical and has no side of its own.
glm::vec3 LevelSide(glm::vec3 tangent, glm::vec3 fallback = glm::vec3(1.0f, 0.0f, 0.0f));

/// Transform whose +Z follows the path, +X its side and +Y world up, placed at `point`.
glm::mat4 FrameTransform(const PathPoint& point);

/// `samples` + 1 points from `start` to `end`.
std::vector<glm::vec3> StraightPath(glm::vec3 start, glm::vec3 end, int samples);

/// Points on a horizontal circular arc round `centre` (angles in radians measured from +X towards
/// +Z), `samples` + 1 of them. A quarter circle is 0 to pi/2.
std::vector<glm::vec3> ArcPath(glm::vec3 centre, float radius, float startAngle, float endAngle, int samples);

/// Shortest horizontal (XZ) distance from `point` to the polyline.
float HorizontalDistanceToPath(const std::vector<glm::vec3>& points, glm::vec3 point);

} // namespace engine::meshes
