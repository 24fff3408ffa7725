#pragma once

#include <glm/glm.hpp>

#include "engine/render/mesh_data.h"

namespace engine::meshes {

/// Appends a box spanning `min`..`max`.
void AddBox(MeshData& out, glm::vec3 min, glm::vec3 max, glm::vec4 colour);
/// Appends a chamfered box spanning `min`..`max`.
void AddRoundedBox(MeshData& out, glm::vec3 min, glm::vec3 max, float chamfer, glm::vec4 colour);
/// Appends `part` moved by `offset`.
void AddAt(MeshData& out, const MeshData& part, glm::vec3 offset);

/// A square bar of `thickness` from `a` to `b`: arms, fence rails, struts.
MeshData Beam(glm::vec3 a, glm::vec3 b, float thickness, glm::vec4 colour);

/// The colour scaled towards black (factor < 1) or white (factor > 1), alpha kept.
glm::vec4 Shade(glm::vec4 colour, float factor);

} // namespace engine::meshes
