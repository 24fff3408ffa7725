#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/mesh_data.h"

namespace models {

// Scenery varies by seed: the same seed always gives the same mesh. Origins are on the ground.

/// A pine (stacked cones) or a broad-leaf tree (lumpy crown), 5 to 14 m tall.
engine::MeshData Tree(std::uint32_t seed);
/// The same trees as Tree, always a pine or always a broad-leaf one.
engine::MeshData Pine(std::uint32_t seed);
engine::MeshData Broadleaf(std::uint32_t seed);
/// A boulder of a few squashed lumps, 2 to 8 m across.
engine::MeshData Rock(std::uint32_t seed);
/// A column cactus with one or two arms, 3 to 8 m tall.
engine::MeshData Cactus(std::uint32_t seed);
/// A house, a block of flats or a shed with windows and a flat or pitched roof.
engine::MeshData Building(std::uint32_t seed);
/// A grassy mound 40 to 90 m across, its rim at y = 0.
engine::MeshData Hill(std::uint32_t seed);

enum class SceneryKind { Tree, Building, Hill };

/// One piece of scenery to draw: build `kind` from `seed` and place it with `transform`.
struct SceneryItem {
    SceneryKind kind = SceneryKind::Tree;
    std::uint32_t seed = 0;
    glm::mat4 transform{1.0f};
};

struct ScatterOptions {
    /// Nearest a tree may stand to the centreline; buildings and hills keep further off by their size.
    float clearance = 7.0f;
    /// Band beside the track that is filled, beyond the clearance.
    float bandWidth = 60.0f;
};

/// Footprint radius of a kind: how far from its origin it reaches over the ground.
float SceneryRadius(SceneryKind kind);

/// Scatters scenery on both sides of `centreline`, `density` items per 100 m of track, so that no
/// item's footprint comes within `clearance` of any part of the track (curves that come back
/// included). Deterministic: the same path, seed and density give the same items.
std::vector<SceneryItem> ScatterScenery(const std::vector<glm::vec3>& centreline, std::uint32_t seed,
                                        float density, const ScatterOptions& options = {});

} // namespace models
