#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/render/mesh_data.h"

namespace meshtest {

struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    glm::vec3 Extent() const { return max - min; }
};

/// Checks every invariant a renderer relies on and returns a description of the first few problems
/// found, or an empty string when the mesh is sound: triangles only, indices in range, finite
/// positions, unit normals, no degenerate triangles, and windings that agree with the normals
/// (so back-face culling keeps the faces the normals say are in front).
std::string Problems(const engine::MeshData& mesh);

Bounds BoundsOf(const engine::MeshData& mesh);

/// For a convex solid: the first triangle whose normal points towards `inside`, or empty.
std::string InwardFaces(const engine::MeshData& mesh, glm::vec3 inside);

} // namespace meshtest
