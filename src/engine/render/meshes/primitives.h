#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/render/mesh_data.h"

namespace engine::meshes {

enum class Axis { X, Y, Z };

/// Box of extent `size`, centred on the origin.
MeshData Box(glm::vec3 size, glm::vec4 colour);
/// Box spanning the corners `min` and `max`; handy when laying parts out in a model's own space.
MeshData BoxBetween(glm::vec3 min, glm::vec3 max, glm::vec4 colour);

/// Cylinder centred on the origin with its axis along `axis`, capped at both ends, flat-shaded.
MeshData Cylinder(float radius, float length, int segments, Axis axis, glm::vec4 colour);
/// Cylinder whose radius goes from `radiusStart` (negative end of the axis) to `radiusEnd`.
/// A radius of 0 closes that end to a point.
MeshData TaperedCylinder(float radiusStart, float radiusEnd, float length, int segments, Axis axis,
                         glm::vec4 colour);
/// Cone standing on the XZ plane: base at y = 0, apex at y = height.
MeshData Cone(float radius, float height, int segments, glm::vec4 colour);
/// Low-poly sphere centred on the origin.
MeshData Sphere(float radius, int rings, int segments, glm::vec4 colour);

/// Box of extent `size` whose twelve edges are bevelled by `chamfer` (clamped to half the smallest
/// side): the soft-cornered block that vehicle bodies are made of.
MeshData ChamferedBox(glm::vec3 size, float chamfer, glm::vec4 colour);

/// Solid between a rectangle `backSize` (width, height) at z = 0 and a rectangle `frontSize` at
/// z = length whose centre is moved by `frontOffset` (x, y). Both rectangles are centred on the Z
/// axis otherwise. A front size of zero ends in an edge or a point: a tapered nose.
MeshData Frustum(glm::vec2 backSize, glm::vec2 frontSize, float length, glm::vec2 frontOffset,
                 glm::vec4 colour);

/// Triangular prism: full height `size.y` at z = -size.z/2 falling to nothing at z = +size.z/2,
/// sitting on y = 0 and centred in X. A ramp, a snow plough, a roof half.
MeshData Wedge(glm::vec3 size, glm::vec4 colour);

/// Convex polygon in the XY plane (counter-clockwise) extruded from z = -depth/2 to z = +depth/2.
MeshData Prism(const std::vector<glm::vec2>& convexOutline, float depth, glm::vec4 colour);

} // namespace engine::meshes
