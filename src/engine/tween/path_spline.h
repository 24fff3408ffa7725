#pragma once

#include <vector>

#include <glm/vec3.hpp>

namespace engine {

/// A Catmull-Rom curve through a list of points, walked by arc length so that a linear tween
/// along it moves at constant speed.
class PathSpline {
public:
    PathSpline() = default;

    /// A curve through every point; the end tangents come from mirrored phantom points.
    /// Needs two points or more (two give a straight line).
    static PathSpline Through(const std::vector<glm::vec3>& points);
    /// A curve whose first and last points only shape the ends: it runs from points[1] to
    /// points[n - 2]. Needs four points or more.
    static PathSpline WithGuides(const std::vector<glm::vec3>& points);

    bool valid() const { return controls_.size() >= 4; }
    float length() const { return cumulative_.empty() ? 0.0f : cumulative_.back(); }
    /// The point at `ratio` of the length (clamped to [0, 1]); 0 is the start, 1 the end.
    glm::vec3 PointAt(float ratio) const;

private:
    static constexpr int kSamplesPerSpan = 24;

    void Build();
    int spanCount() const { return static_cast<int>(controls_.size()) - 3; }
    /// The curve at parameter u in [0, 1], evenly split between the spans.
    glm::vec3 Evaluate(float u) const;

    std::vector<glm::vec3> controls_; // guide, curve points..., guide
    std::vector<float> cumulative_;   // arc length at each sample, kSamplesPerSpan per span
};

} // namespace engine
