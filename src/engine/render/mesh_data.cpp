#include "engine/render/mesh_data.h"

namespace engine {

void MeshData::Append(const MeshData& other, const glm::mat4& transform) {
    const auto base = static_cast<std::uint32_t>(vertices.size());
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    vertices.reserve(vertices.size() + other.vertices.size());
    for (Vertex v : other.vertices) {
        v.position = glm::vec3(transform * glm::vec4(v.position, 1.0f));
        v.normal = glm::normalize(normalMatrix * v.normal);
        vertices.push_back(v);
    }
    indices.reserve(indices.size() + other.indices.size());
    for (std::uint32_t i : other.indices) {
        indices.push_back(base + i);
    }
}

} // namespace engine
