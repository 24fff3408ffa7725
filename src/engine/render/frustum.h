#pragma once

#include <glm/glm.hpp>

namespace engine {

/// The six planes of a view-projection matrix, for sphere tests.
class Frustum {
public:
    Frustum() = default;
    explicit Frustum(const glm::mat4& viewProjection);

    /// True when any part of the sphere may be visible.
    bool Intersects(const glm::vec3& center, float radius) const;

private:
    // Normalised planes (xyz normal pointing inwards, w distance).
    glm::vec4 planes_[6]{};
};

} // namespace engine
