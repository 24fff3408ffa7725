/*
 * Measures, samples and generates polyline paths, with Y as up. A point on a path is found by
 * walking its segments until the requested distance falls inside one, then interpolating there.
 * PathCursor does the same walk but remembers where it stopped, so increasing distances do not
 * start over. The side vectors are level and carried along the walk, and FrameTransform turns such
 * a point into a model matrix.
 */
#include "engine/render/meshes/path.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::meshes {

float PathLength(const std::vector<glm::vec3>& points) {
    float length = 0.0f;
    for (std::size_t i = 1; i < points.size(); ++i) {
        length += glm::distance(points[i - 1], points[i]);
    }
    return length;
}

glm::vec3 LevelSide(glm::vec3 tangent, glm::vec3 fallback) {
    // A tangent along +Z gives side +X. The length shrinks to zero as the tangent nears vertical,
    // where the fallback avoids dividing by almost nothing.
    const glm::vec3 side = glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), tangent);
    const float length = glm::length(side);
    return length > 1e-6f ? side / length : fallback;
}

PathPoint PointAtDistance(const std::vector<glm::vec3>& points, float distance) {
    PathPoint result;
    if (points.empty()) {
        return result;
    }
    result.position = points.front();
    float walked = 0.0f;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const glm::vec3 segment = points[i] - points[i - 1];
        const float length = glm::length(segment);
        // Repeated points have no direction, so they are stepped over.
        if (length <= 1e-6f) {
            continue;
        }
        result.tangent = segment / length;
        // Passing the previous side as fallback holds the orientation through vertical stretches.
        result.side = LevelSide(result.tangent, result.side);
        if (walked + length >= distance || i + 1 == points.size()) {
            // With points at z = 0, 10 and 30, distance 15 stops in the second segment with t =
            // (15 - 10) / 20 = 0.25. The clamp keeps distances before the start or beyond the last
            // segment on the path.
            const float t = std::clamp((distance - walked) / length, 0.0f, 1.0f);
            result.position = points[i - 1] + segment * t;
            return result;
        }
        walked += length;
    }
    return result;
}

PathPoint PathCursor::At(float distance) {
    // The walk only goes forwards, so a smaller distance than last time restarts it. All three
    // values must be reset together: `walked_` is the length before `segment_`, and `side_`
    // depends on the segments passed.
    if (distance < last_) {
        segment_ = 1;
        walked_ = 0.0f;
        side_ = glm::vec3(1.0f, 0.0f, 0.0f);
    }
    last_ = distance;
    PathPoint result;
    if (points_.empty()) {
        return result;
    }
    result.position = points_.front();
    for (; segment_ < points_.size(); ++segment_) {
        const glm::vec3 d = points_[segment_] - points_[segment_ - 1];
        const float length = glm::length(d);
        if (length <= 1e-6f) {
            continue;
        }
        result.tangent = d / length;
        result.side = side_ = LevelSide(result.tangent, side_);
        if (walked_ + length >= distance || segment_ + 1 == points_.size()) {
            const float t = std::clamp((distance - walked_) / length, 0.0f, 1.0f);
            result.position = points_[segment_ - 1] + d * t;
            // Returns without advancing, so the next call tests this same segment again and
            // `walked_` still excludes its length.
            return result;
        }
        walked_ += length;
    }
    result.position = points_.back();
    return result;
}

glm::mat4 FrameTransform(const PathPoint& point) {
    // Level frame: the model's up stays world up, its forward is the tangent projected flat.
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    // Since `side` is level, this forward is level too, and slopes in the path do not tilt the
    // model.
    const glm::vec3 forward = glm::cross(point.side, up);
    glm::mat4 m(1.0f);
    m[0] = glm::vec4(point.side, 0.0f);
    m[1] = glm::vec4(up, 0.0f);
    m[2] = glm::vec4(forward, 0.0f);
    m[3] = glm::vec4(point.position, 1.0f);
    return m;
}

std::vector<glm::vec3> StraightPath(glm::vec3 start, glm::vec3 end, int samples) {
    // `samples` counts segments, so the path has one more point than that; at least 1 also avoids
    // dividing by zero.
    samples = std::max(samples, 1);
    std::vector<glm::vec3> points;
    for (int i = 0; i <= samples; ++i) {
        points.push_back(glm::mix(start, end, static_cast<float>(i) / static_cast<float>(samples)));
    }
    return points;
}

std::vector<glm::vec3> ArcPath(glm::vec3 centre, float radius, float startAngle, float endAngle,
                               int samples) {
    samples = std::max(samples, 1);
    std::vector<glm::vec3> points;
    for (int i = 0; i <= samples; ++i) {
        const float a =
            startAngle + (endAngle - startAngle) * static_cast<float>(i) / static_cast<float>(samples);
        // Angles are in radians from +X towards +Z, at the centre's height. An end angle below the
        // start runs the arc the other way.
        points.push_back(centre + radius * glm::vec3(std::cos(a), 0.0f, std::sin(a)));
    }
    return points;
}

float HorizontalDistanceToPath(const std::vector<glm::vec3>& points, glm::vec3 point) {
    const glm::vec2 p(point.x, point.z);
    // An empty path returns this largest float, so it compares as farther away than anything.
    float best = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < points.size(); ++i) {
        const glm::vec2 a(points[i].x, points[i].z);
        // The last point starts no segment and is measured alone, which also covers a path of a
        // single point.
        if (i + 1 == points.size()) {
            best = std::min(best, glm::distance(p, a));
            break;
        }
        const glm::vec2 b(points[i + 1].x, points[i + 1].z);
        const glm::vec2 ab = b - a;
        const float len2 = glm::dot(ab, ab);
        // Projects the point onto the segment and clamps to its ends: from (0,0) to (10,0), the
        // point (4,3) gives t = 0.4 and distance 3. Zero-length segments, including purely
        // vertical ones, use their start point.
        const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        best = std::min(best, glm::distance(p, a + ab * t));
    }
    return best;
}

} // namespace engine::meshes
