/*
 * Carries recorded light maps into the open scene. CollectTilings gathers renderers and their
 * recorded indexes beforehand; Awake appends this object's maps to the shared LightmapSettings
 * list, shifts the indexes by the number already there and recolours each renderer's material
 * through Lit. Of makes that shared list on first need.
 */
#include "world/light_map_script.h"

#include <functional>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

LightmapSettings& LightmapSettings::Of(engine::Engine& engine) {
    if (auto* settings = engine.FindObjectOfType<LightmapSettings>()) {
        return *settings;
    }
    return *engine.CreateObject("LightmapSettings")->AddComponent<LightmapSettings>();
}

void LightMapScript::CollectTilings() {
    // FillData works as a one-shot request: without it the recorded list is kept as it stands.
    if (!FillData) {
        return;
    }
    J_renderer.clear();
    std::function<void(engine::Transform&)> walk = [&](engine::Transform& t) {
        engine::GameObject& o = t.gameObject();
        auto* tiling = o.GetComponent<Tiling>();
        auto* renderer = o.GetComponent<engine::MeshRenderer>();
        if (tiling && renderer) {
            J_renderer.push_back({renderer, tiling->LightMapIndexNumber, tiling->LightMapOffset});
        }
        for (int i = 0; i < t.childCount(); ++i) {
            walk(*t.GetChild(i));
        }
    };
    walk(transform());
    FillData = false;
}

engine::Material LightMapScript::Lit(const engine::Material& base, const LightMap& map) {
    engine::Material lit = base;
    // Alpha stays out of the tint, and a map without glow leaves the base's own emission
    // untouched.
    const glm::vec3 colour = glm::vec3(base.color) * map.tint;
    lit.color = glm::vec4(colour, base.color.a);
    if (map.glow > 0.0f) {
        lit.emissive = colour;
        lit.emissiveStrength = map.glow;
    }
    return lit;
}

void LightMapScript::Awake() {
    if (J_renderer.empty()) {
        return;
    }
    LightmapSettings& scene = LightmapSettings::Of(gameObject().engine());
    // The indexes were recorded against the baking scene's list; here ours come after whatever
    // the scene already holds.
    std::vector<LightMap> maps = scene.lightmaps;
    const int before = static_cast<int>(maps.size());
    maps.insert(maps.end(), J_Lightmap.begin(), J_Lightmap.end());
    for (LightMapRenderer& record : J_renderer) {
        engine::MeshRenderer* renderer = record.renderer.get();
        if (!renderer) {
            continue;
        }
        // With 2 maps already in the scene, recorded index 1 becomes 3.
        const int index = before + record.lightmapIndex;
        auto* tiling = renderer->gameObject().GetComponent<Tiling>();
        if (!tiling) {
            tiling = renderer->gameObject().AddComponent<Tiling>();
        }
        tiling->LightMapIndexNumber = index;
        tiling->LightMapOffset = record.lightmapOffsetScale;
        // The recorded index is tested before shifting: -1 with 2 earlier maps would become 1 and
        // pick a map this object did not bring.
        if (record.lightmapIndex >= 0 && index < static_cast<int>(maps.size())) {
            renderer->material = Lit(renderer->material, maps[static_cast<size_t>(index)]);
        }
    }
    scene.lightmaps = std::move(maps);
}
