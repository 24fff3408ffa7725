#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/bounding_sphere.h"
#include "engine/render/frustum.h"
#include "engine/render/render_types.h"

namespace engine {

/// A run of instances that share one mesh and one material: one instanced draw call.
struct DrawBatch {
    MeshHandle mesh;
    std::uint32_t material = 0; // index into DrawList::Materials()
    std::uint32_t firstInstance = 0;
    std::uint32_t count = 0;
    bool transparent = false;
    float nearest = 0.0f; // distance from the camera to the centre of the batch's nearest draw
};

/// Per-instance data; the normal matrix is computed here once so the shader never inverts.
struct InstanceData {
    glm::mat4 model{1.0f};
    glm::mat3 normal{1.0f};
};

/// The 3D draws of one frame: culls each draw as it arrives, then groups the survivors into
/// instanced batches (opaque first, grouped by material and mesh; transparent last, back to front).
/// Shared by the GL and the null renderer so both count the same work.
class DrawList {
public:
    void SetMeshBounds(MeshHandle mesh, const BoundingSphere& bounds);
    void RemoveMesh(MeshHandle mesh);

    void Begin(const glm::mat4& viewProjection, const glm::vec3& cameraPosition);
    /// Returns false when the draw was culled (or names an unknown mesh).
    bool Add(MeshHandle mesh, const glm::mat4& model, const Material& material, float cullDistance);
    /// Sorts and groups the draws added since Begin.
    void Build();

    const std::vector<DrawBatch>& Batches() const { return batches_; }
    const std::vector<InstanceData>& Instances() const { return instances_; }
    const std::vector<Material>& Materials() const { return materials_; }
    int Culled() const { return culled_; }
    int Submitted() const { return static_cast<int>(items_.size()); }

private:
    struct Item {
        std::uint64_t key = 0; // material index in the high half, mesh id in the low half
        float distance = 0.0f;
        std::uint32_t slot = 0; // index into pending_
        bool transparent = false;
    };
    struct MaterialHash {
        std::size_t operator()(const Material& m) const;
    };

    std::uint32_t MaterialIndex(const Material& material);

    std::vector<BoundingSphere> bounds_; // by mesh id
    std::vector<bool> known_;
    Frustum frustum_;
    glm::vec3 camera_{0.0f};
    std::vector<Item> items_;
    std::vector<glm::mat4> pending_;
    std::vector<Material> materials_;
    std::unordered_map<Material, std::uint32_t, MaterialHash> materialIndex_;
    std::vector<DrawBatch> batches_;
    std::vector<InstanceData> instances_;
    int culled_ = 0;
};

} // namespace engine
