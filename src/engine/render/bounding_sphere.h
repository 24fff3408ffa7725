#pragma once

#include <glm/glm.hpp>

#include "engine/render/mesh_data.h"

namespace engine {

/// Sphere around a mesh in its own coordinates; what frustum and distance culling test.
struct BoundingSphere {
    glm::vec3 center{0.0f};
    float radius = 0.0f;

    /// The sphere moved by `model`; the radius grows with the largest axis scale so that
    /// non-uniform scaling never makes the sphere too small.
    BoundingSphere Transformed(const glm::mat4& model) const;
};

/// Sphere centred on the mesh's box, just large enough for every vertex.
BoundingSphere ComputeBoundingSphere(const MeshData& mesh);

} // namespace engine
