#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/render/mesh_renderer.h"

namespace engine {
class Engine;
}

/// Our stand-in for a baked light-map texture: the light a landscape was lit in, which its meshes
/// take on when they are shown.
struct LightMap {
    glm::vec3 tint{1.0f};
    float glow = 0.0f; // share of the tinted colour the mesh gives off itself, so shade stays lit
};

/// The light maps of the open scene. The first LightMapScript to need it adds it to the scene.
class LightmapSettings : public engine::Behaviour {
public:
    std::vector<LightMap> lightmaps;
    /// The scene's settings, made on a fresh object when the scene has none yet.
    static LightmapSettings& Of(engine::Engine& engine);
};

/// On a light-mapped renderer: which of its scene's light maps it was baked with, and its
/// scale and offset into it.
class Tiling : public engine::Behaviour {
public:
    int LightMapIndexNumber = -1;
    glm::vec4 LightMapOffset{1.0f, 1.0f, 0.0f, 0.0f};
};

/// A renderer as recorded where it was baked.
struct LightMapRenderer {
    engine::Ref<engine::MeshRenderer> renderer;
    int lightmapIndex = 0;
    glm::vec4 lightmapOffsetScale{1.0f, 1.0f, 0.0f, 0.0f};
};

/// Brings the baked light of scenery made for one scene into the scene it is shown in: when
/// created, its light maps are appended to the scene's and its renderers are pointed at them.
class LightMapScript : public engine::Behaviour {
public:
    bool FillData = false;
    std::vector<LightMapRenderer> J_renderer;
    std::vector<LightMap> J_Lightmap;

    /// Design-time step: while FillData is set, every Tiling below this object contributes its
    /// renderer with the index and scale-offset it recorded; FillData is cleared after.
    void CollectTilings();
    void Awake() override;

    /// The look a base colour takes under `map`, for the renderer given the light map.
    static engine::Material Lit(const engine::Material& base, const LightMap& map);
};
