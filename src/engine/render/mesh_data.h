#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

/// One vertex of a generated mesh. Colour is per vertex so one mesh can carry a whole livery.
struct Vertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec4 color{1.0f};
    glm::vec2 uv{0.0f};
};

/// CPU-side triangle mesh, built in code and uploaded once by the renderer.
struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices; // triangles, counter-clockwise seen from outside

    /// Appends another mesh, moved by `transform`, keeping both meshes' triangles.
    void Append(const MeshData& other, const glm::mat4& transform = glm::mat4(1.0f));
    bool empty() const { return indices.empty(); }
};

} // namespace engine
