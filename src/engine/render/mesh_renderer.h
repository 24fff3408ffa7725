#pragma once

#include <array>
#include <memory>

#include "engine/core/behaviour.h"
#include "engine/render/mesh_data.h"
#include "engine/render/render_types.h"

namespace engine {

/// Draws a generated mesh at its object's transform. Meshes are shared between renderers; the
/// render module uploads each one once. Disabled (or with its object inactive) it draws nothing.
class MeshRenderer : public Behaviour {
public:
    MeshRenderer() = default;
    MeshRenderer(std::shared_ptr<const MeshData> meshData, Material mat)
        : mesh(std::move(meshData)), material(mat) {}

    std::shared_ptr<const MeshData> mesh;
    Material material;
    /// Distance beyond which the mesh is not drawn (small detail can use a shorter one than large shapes).
    float cullDistance = kNoCullDistance;
    /// A plainer mesh drawn instead once the object is more than `farDistance` from the camera,
    /// where the detail of `mesh` is too small to make out. Unset, `mesh` is drawn at every distance.
    std::shared_ptr<const MeshData> farMesh;
    float farDistance = kNoCullDistance;
};

/// A point light, such as a head light; the render module passes the nearest ones to the frame.
class PointLightSource : public Behaviour {
public:
    glm::vec3 color{1.0f, 0.95f, 0.8f};
    float range = 40.0f;
};

/// The lens of the camera the scene is seen through, on the camera's object.
class CameraLens : public Behaviour {
public:
    float fieldOfView = 60.0f;
    float nearClip = 0.3f;
    float farClip = 1500.0f;
    /// Per object layer: how far objects of that layer are drawn; 0 leaves it to the far clip.
    std::array<float, 32> layerCullDistances{};
};

} // namespace engine
