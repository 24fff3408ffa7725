/*
 * Builds a mesh's sphere in two passes, the box for the centre and then the farthest vertex for
 * the radius, and carries it through a matrix.
 */
#include "engine/render/bounding_sphere.h"

#include <algorithm>
#include <cmath>

namespace engine {

BoundingSphere BoundingSphere::Transformed(const glm::mat4& model) const {
    const float sx = glm::dot(glm::vec3(model[0]), glm::vec3(model[0]));
    const float sy = glm::dot(glm::vec3(model[1]), glm::vec3(model[1]));
    const float sz = glm::dot(glm::vec3(model[2]), glm::vec3(model[2]));
    // Squares are compared so one root is enough: axis scales 1, 2 and 3 give 1, 4 and 9, hence 3.
    const float scale = std::sqrt(std::max({sx, sy, sz}));
    return {glm::vec3(model * glm::vec4(center, 1.0f)), radius * scale};
}

BoundingSphere ComputeBoundingSphere(const MeshData& mesh) {
    if (mesh.vertices.empty()) {
        // No vertices means no front() to start from.
        return {};
    }
    glm::vec3 lo = mesh.vertices.front().position;
    glm::vec3 hi = lo;
    for (const Vertex& v : mesh.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    const glm::vec3 center = (lo + hi) * 0.5f;
    float radius2 = 0.0f;
    for (const Vertex& v : mesh.vertices) {
        const glm::vec3 d = v.position - center;
        radius2 = std::max(radius2, glm::dot(d, d));
    }
    return {center, std::sqrt(radius2)};
}

} // namespace engine
