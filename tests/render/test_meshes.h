#pragma once

#include "engine/render/mesh_data.h"

namespace engine::testing {

/// Axis-aligned box of the given size centred on the origin, one colour, outward normals,
/// counter-clockwise faces seen from outside.
inline MeshData Box(glm::vec3 size, glm::vec4 color = glm::vec4(1.0f)) {
    MeshData mesh;
    const glm::vec3 h = size * 0.5f;
    const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const glm::vec3& n : normals) {
        // Two axes spanning the face, chosen so that u x v == n (counter-clockwise from outside).
        const glm::vec3 u = glm::abs(n.y) > 0.5f ? glm::vec3(0, 0, n.y) : glm::vec3(-n.z, 0, n.x);
        const glm::vec3 v = glm::cross(n, u);
        const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
        const glm::vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const glm::vec2& c : corners) {
            Vertex vertex;
            vertex.position = (n + u * c.x + v * c.y) * h;
            vertex.normal = n;
            vertex.color = color;
            vertex.uv = (c + 1.0f) * 0.5f;
            mesh.vertices.push_back(vertex);
        }
        for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) {
            mesh.indices.push_back(base + i);
        }
    }
    return mesh;
}

/// One square of side `size` through the origin, facing `normal` (one of the axes) and wound
/// counter-clockwise about it, like every face of `Box`.
inline MeshData Quad(glm::vec3 normal, float size, glm::vec4 color = glm::vec4(1.0f)) {
    MeshData box = Box(glm::vec3(size), color);
    MeshData quad;
    for (std::size_t face = 0; face < 6; ++face) {
        if (box.vertices[face * 4].normal != normal) {
            continue;
        }
        for (std::size_t i = 0; i < 4; ++i) {
            Vertex v = box.vertices[face * 4 + i];
            v.position -= normal * (0.5f * size);
            quad.vertices.push_back(v);
        }
        for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) {
            quad.indices.push_back(i);
        }
    }
    return quad;
}

} // namespace engine::testing
