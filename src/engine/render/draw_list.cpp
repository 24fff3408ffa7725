/*
 * Turns a frame's draws into instanced batches. Add culls by distance and frustum and records the
 * survivors; Build sorts them and fills the instance and batch arrays. Build appends to arrays
 * that Begin empties, so a frame runs Begin, its Adds, then one Build. Mesh bounds outlive the
 * frame.
 */
#include "engine/render/draw_list.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include <glm/gtc/matrix_inverse.hpp>

namespace engine {

namespace {
void HashFloat(std::size_t& h, float f) {
    h ^= std::bit_cast<std::uint32_t>(f) + 0x9e3779b9u + (h << 6) + (h >> 2);
}
} // namespace

std::size_t DrawList::MaterialHash::operator()(const Material& m) const {
    std::size_t h = m.texture.id;
    for (int i = 0; i < 4; ++i) {
        HashFloat(h, m.color[i]);
    }
    for (int i = 0; i < 3; ++i) {
        HashFloat(h, m.emissive[i]);
    }
    HashFloat(h, m.emissiveStrength);
    return h;
}

void DrawList::SetMeshBounds(MeshHandle mesh, const BoundingSphere& bounds) {
    if (mesh.id >= bounds_.size()) {
        // Ids index the arrays directly, so they grow to the highest id given, and ids skipped on
        // the way stay unknown.
        bounds_.resize(mesh.id + 1);
        known_.resize(mesh.id + 1, false);
    }
    bounds_[mesh.id] = bounds;
    known_[mesh.id] = true;
}

void DrawList::RemoveMesh(MeshHandle mesh) {
    if (mesh.id < known_.size()) {
        // The old bounds stay in place; clearing the flag makes Add refuse the mesh until
        // SetMeshBounds names it again.
        known_[mesh.id] = false;
    }
}

void DrawList::Begin(const glm::mat4& viewProjection, const glm::vec3& cameraPosition) {
    frustum_ = Frustum(viewProjection);
    camera_ = cameraPosition;
    items_.clear();
    pending_.clear();
    materials_.clear();
    materialIndex_.clear();
    batches_.clear();
    instances_.clear();
    culled_ = 0;
}

std::uint32_t DrawList::MaterialIndex(const Material& material) {
    // The next free index is stored only for a new material, so equal materials share one and can
    // batch together.
    const auto [it, inserted] =
        materialIndex_.try_emplace(material, static_cast<std::uint32_t>(materials_.size()));
    if (inserted) {
        materials_.push_back(material);
    }
    return it->second;
}

bool DrawList::Add(MeshHandle mesh, const glm::mat4& model, const Material& material, float cullDistance) {
    if (mesh.id >= known_.size() || !known_[mesh.id]) {
        ++culled_;
        return false;
    }
    const BoundingSphere world = bounds_[mesh.id].Transformed(model);
    const float distance = glm::length(world.center - camera_);
    // Distance counts to the sphere's near side: a centre 105 away with radius 10 passes a limit
    // of 100, since 95 is within it.
    if (distance - world.radius > cullDistance || !frustum_.Intersects(world.center, world.radius)) {
        ++culled_;
        return false;
    }
    const std::uint32_t materialIndex = MaterialIndex(material);
    // Material 2 with mesh 5 gives key 0x0000000200000005, so ordering by key groups by material
    // first, then mesh. The slot finds the matrix again after items are reordered.
    items_.push_back({(static_cast<std::uint64_t>(materialIndex) << 32) | mesh.id, distance,
                      static_cast<std::uint32_t>(pending_.size()), material.Transparent()});
    pending_.push_back(model);
    return true;
}

void DrawList::Build() {
    auto firstTransparent = std::stable_partition(items_.begin(), items_.end(),
                                                  [](const Item& item) { return !item.transparent; });
    std::sort(items_.begin(), firstTransparent, [](const Item& a, const Item& b) { return a.key < b.key; });
    // Far to near so that nearer glass blends over farther glass.
    std::stable_sort(firstTransparent, items_.end(),
                     [](const Item& a, const Item& b) { return a.distance > b.distance; });

    instances_.reserve(items_.size());
    for (const Item& item : items_) {
        const glm::mat4& model = pending_[item.slot];
        instances_.push_back({model, glm::inverseTranspose(glm::mat3(model))});
        const auto mesh = MeshHandle{static_cast<std::uint32_t>(item.key & 0xffffffffu)};
        const auto material = static_cast<std::uint32_t>(item.key >> 32);
        // Only neighbours merge, which keeps the back-to-front order of transparent draws.
        if (!batches_.empty() && batches_.back().mesh == mesh && batches_.back().material == material &&
            batches_.back().transparent == item.transparent) {
            ++batches_.back().count;
            // Opaque items are sorted by key, not distance, so the nearest may turn up anywhere in
            // the run.
            batches_.back().nearest = std::min(batches_.back().nearest, item.distance);
        } else {
            // This item's instance was pushed above, so its index is the size minus 1.
            batches_.push_back({mesh, material, static_cast<std::uint32_t>(instances_.size() - 1), 1,
                                item.transparent, item.distance});
        }
    }
}

} // namespace engine
