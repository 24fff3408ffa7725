#include "engine/render/mesh_data.h"

#include <algorithm>

namespace engine {

namespace {

// Models are assembled from hundreds of small parts appended one by one. Reserving exactly the new
// size would reallocate and copy the whole mesh on every append (quadratic, and very slow under
// the sanitizers), so the room grows at least geometrically.
template <typename T> void MakeRoom(std::vector<T>& items, std::size_t extra) {
    const std::size_t needed = items.size() + extra;
    if (needed > items.capacity()) {
        items.reserve(std::max(needed, 2 * items.capacity()));
    }
}

} // namespace

void MeshData::Append(const MeshData& other, const glm::mat4& transform) {
    const auto base = static_cast<std::uint32_t>(vertices.size());
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    MakeRoom(vertices, other.vertices.size());
    for (Vertex v : other.vertices) {
        v.position = glm::vec3(transform * glm::vec4(v.position, 1.0f));
        v.normal = glm::normalize(normalMatrix * v.normal);
        vertices.push_back(v);
    }
    MakeRoom(indices, other.indices.size());
    for (std::uint32_t i : other.indices) {
        indices.push_back(base + i);
    }
}

} // namespace engine
