#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/render/mesh_data.h"

namespace engine::meshes {

/// Cross-section swept along a path, in the plane across the path: x to the right of travel, y up.
/// The faces look to the right of each edge's direction, so a closed outline given
/// counter-clockwise faces outwards (a bar) and one given clockwise faces inwards (a tube seen
/// from inside).
struct Profile2D {
    std::vector<glm::vec2> points;
    bool closed = true;
    /// Close both ends with a fan from the outline's centroid (the outline must be star-shaped
    /// about it). Only meaningful for closed outlines.
    bool capEnds = false;
};

/// Sweeps `profile` along `centreline` with a level frame (up stays world Y, so cross-sections
/// stay vertical on grades and the profile never rolls on curves). Edges are shaded flat across the
/// profile and smoothly along the path; uv.x is the distance along the path, uv.y along the outline.
MeshData ExtrudeAlong(const std::vector<glm::vec3>& centreline, const Profile2D& profile, glm::vec4 colour);

} // namespace engine::meshes
