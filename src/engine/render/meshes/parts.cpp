/*
 * Small helpers that append placed boxes to a mesh, build a bar between two points and lighten or
 * darken a colour.
 */
#include "engine/render/meshes/parts.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/meshes/primitives.h"

namespace engine::meshes {

void AddBox(MeshData& out, glm::vec3 min, glm::vec3 max, glm::vec4 colour) {
    out.Append(BoxBetween(min, max, colour));
}

void AddRoundedBox(MeshData& out, glm::vec3 min, glm::vec3 max, float chamfer, glm::vec4 colour) {
    // The absolute size lets the two corners come in any order: (0,0,0) and (2,1,4) give size
    // (2,1,4), moved to the midpoint (1,0.5,2).
    AddAt(out, ChamferedBox(glm::abs(max - min), chamfer, colour), 0.5f * (min + max));
}

void AddAt(MeshData& out, const MeshData& part, glm::vec3 offset) {
    out.Append(part, glm::translate(glm::mat4(1.0f), offset));
}

MeshData Beam(glm::vec3 a, glm::vec3 b, float thickness, glm::vec4 colour) {
    const glm::vec3 d = b - a;
    const float length = glm::length(d);
    MeshData result;
    // Coinciding ends give no direction to normalise, so the result is an empty mesh.
    if (length < 1e-5f) {
        return result;
    }
    const glm::vec3 forward = d / length;
    // Any frame around the bar will do; pick one that stays valid for vertical bars too.
    const glm::vec3 helper = std::abs(forward.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    const glm::vec3 side = glm::normalize(glm::cross(helper, forward));
    const glm::vec3 up = glm::cross(forward, side);
    // The columns map the box's z axis, which holds the length, onto the bar. Side cross up equals
    // forward, so the frame does not mirror and the triangles keep their winding.
    glm::mat4 m(1.0f);
    m[0] = glm::vec4(side, 0);
    m[1] = glm::vec4(up, 0);
    m[2] = glm::vec4(forward, 0);
    m[3] = glm::vec4(0.5f * (a + b), 1);
    result.Append(Box(glm::vec3(thickness, thickness, length), colour), m);
    return result;
}

glm::vec4 Shade(glm::vec4 colour, float factor) {
    glm::vec3 c(colour);
    // A factor of 1.25 mixes in 25% white, taking 0.4 to 0.55; from 2 upwards the colour is fully
    // white.
    c = factor <= 1.0f ? c * factor : glm::mix(c, glm::vec3(1.0f), glm::min(factor - 1.0f, 1.0f));
    return glm::vec4(glm::clamp(c, 0.0f, 1.0f), colour.a);
}

} // namespace engine::meshes
