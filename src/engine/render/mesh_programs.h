#pragma once

#include <string>

#include "engine/render/render_types.h"

namespace engine {

/// What one specialised mesh program is compiled for. A software GL runs both sides of every
/// branch for every fragment, uniform or not, so the shading a batch does not need is left out
/// of its program rather than switched off by a uniform.
struct MeshProgramKey {
    bool textured = false;
    FogMode fog = FogMode::None;
    int lightCount = 0; // point lights, 0..kMaxPointLights

    friend bool operator==(const MeshProgramKey&, const MeshProgramKey&) = default;
};

/// How many distinct keys there are; MeshProgramIndex maps each to one slot below this.
inline constexpr int kMeshProgramCount = 2 * 3 * (kMaxPointLights + 1);

/// The program a batch is drawn with: textured when its material has a live texture, the
/// frame's fog when it can change a pixel, the frame's point lights.
MeshProgramKey MeshProgramFor(bool textured, const Fog& fog, int pointLightCount);

/// A slot in 0..kMeshProgramCount-1, one per key.
int MeshProgramIndex(const MeshProgramKey& key);

/// The #define lines the mesh fragment shader is specialised with.
std::string MeshProgramDefines(const MeshProgramKey& key);

} // namespace engine
