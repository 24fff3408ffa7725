#pragma once

#include <glm/glm.hpp>

namespace engine {

/// A rectangle in the UI reference space (1280x720, origin top-left, y down): the space that
/// touches, the pointer and the renderer's UI use.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    glm::vec2 Min() const { return {x, y}; }
    glm::vec2 Max() const { return {x + width, y + height}; }
    glm::vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// Edges included, so a point on the right edge of a slider still hits it.
    bool Contains(glm::vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    Rect Intersect(const Rect& other) const;

    friend bool operator==(const Rect&, const Rect&) = default;
};

inline Rect Rect::Intersect(const Rect& o) const {
    const glm::vec2 lo = glm::max(Min(), o.Min());
    const glm::vec2 hi = glm::max(lo, glm::min(Max(), o.Max()));
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

} // namespace engine
