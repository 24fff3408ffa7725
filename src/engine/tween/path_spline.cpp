/*
 * Builds a Catmull-Rom curve and walks it by distance. Both factories fill the control points and
 * then call Build, which samples Evaluate into a table of running lengths; PointAt searches that
 * table to turn a share of the length into a curve parameter. Too few points leave the spline
 * empty and invalid.
 */
#include "engine/tween/path_spline.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace engine {

PathSpline PathSpline::Through(const std::vector<glm::vec3>& points) {
    PathSpline s;
    if (points.size() < 2) {
        return s;
    }
    s.controls_.reserve(points.size() + 2);
    // Mirrors the second point through the first: points at 0 and 3 give a phantom at -3, so the
    // curve leaves 0 heading straight for 3.
    s.controls_.push_back(2.0f * points[0] - points[1]);
    s.controls_.insert(s.controls_.end(), points.begin(), points.end());
    const size_t n = points.size();
    s.controls_.push_back(2.0f * points[n - 1] - points[n - 2]);
    s.Build();
    return s;
}

PathSpline PathSpline::WithGuides(const std::vector<glm::vec3>& points) {
    PathSpline s;
    if (points.size() < 4) {
        return s;
    }
    s.controls_ = points;
    s.Build();
    return s;
}

void PathSpline::Build() {
    const int samples = spanCount() * kSamplesPerSpan;
    // One more entry than samples, for the zero length at the start: 3 spans give 72 samples and
    // 73 entries.
    cumulative_.assign(static_cast<size_t>(samples) + 1, 0.0f);
    glm::vec3 previous = Evaluate(0.0f);
    for (int i = 1; i <= samples; ++i) {
        const glm::vec3 p = Evaluate(static_cast<float>(i) / static_cast<float>(samples));
        cumulative_[static_cast<size_t>(i)] =
            cumulative_[static_cast<size_t>(i) - 1] + glm::length(p - previous);
        previous = p;
    }
}

glm::vec3 PathSpline::Evaluate(float u) const {
    const int spans = spanCount();
    const float scaled = std::clamp(u, 0.0f, 1.0f) * static_cast<float>(spans);
    // At u = 1 the cast yields spans itself; the cap picks the last span with t = 1 and keeps the
    // four lookups inside the controls.
    const int span = std::min(static_cast<int>(scaled), spans - 1);
    const float t = scaled - static_cast<float>(span);
    const glm::vec3& p0 = controls_[static_cast<size_t>(span)];
    const glm::vec3& p1 = controls_[static_cast<size_t>(span) + 1];
    const glm::vec3& p2 = controls_[static_cast<size_t>(span) + 2];
    const glm::vec3& p3 = controls_[static_cast<size_t>(span) + 3];
    const float t2 = t * t;
    const float t3 = t2 * t;
    return 0.5f * (2.0f * p1 + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
}

glm::vec3 PathSpline::PointAt(float ratio) const {
    if (!valid()) {
        return glm::vec3(0.0f);
    }
    const float total = length();
    const size_t samples = cumulative_.size() - 1;
    // All points coincide, so any ratio means the first real curve point.
    if (total <= 0.0f) {
        return controls_[1];
    }
    const float d = std::clamp(ratio, 0.0f, 1.0f) * total;
    // First sample at or beyond d; the point lies between it and the one before.
    auto it = std::lower_bound(cumulative_.begin(), cumulative_.end(), d);
    size_t hi = static_cast<size_t>(std::distance(cumulative_.begin(), it));
    // A distance of 0 finds entry 0, which has no predecessor, so the search result is raised to
    // 1.
    hi = std::clamp<size_t>(hi, 1, samples);
    const size_t lo = hi - 1;
    const float segment = cumulative_[hi] - cumulative_[lo];
    // Repeated points can make a zero-length segment, which must not be divided by.
    const float f = segment > 0.0f ? (d - cumulative_[lo]) / segment : 0.0f;
    const float u = (static_cast<float>(lo) + f) / static_cast<float>(samples);
    return Evaluate(u);
}

} // namespace engine
