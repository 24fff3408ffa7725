/*
 * Reduces what a batch needs from its shading to a small key, then turns that key into a table
 * slot and into shader #define lines.
 */
#include "engine/render/mesh_programs.h"

#include <algorithm>

#include <fmt/format.h>

namespace engine {

MeshProgramKey MeshProgramFor(bool textured, const Fog& fog, int pointLightCount) {
    MeshProgramKey key;
    key.textured = textured;
    key.fog = fog.mode;
    // Exponential fog without density leaves every colour as it is.
    if (fog.mode == FogMode::Exponential && !(fog.density > 0.0f)) {
        // The negated comparison also sends a NaN density here.
        key.fog = FogMode::None;
    }
    key.lightCount = std::clamp(pointLightCount, 0, kMaxPointLights);
    return key;
}

int MeshProgramIndex(const MeshProgramKey& key) {
    const int fog = static_cast<int>(key.fog);
    const int lights = std::clamp(key.lightCount, 0, kMaxPointLights);
    // Mixed-radix number with the light count as lowest digit: textured, fog value 2 and no lights
    // give (3 + 2) * (kMaxPointLights + 1). Slots stay distinct only while fog values are 0 to 2.
    return ((key.textured ? 1 : 0) * 3 + fog) * (kMaxPointLights + 1) + lights;
}

std::string MeshProgramDefines(const MeshProgramKey& key) {
    return fmt::format("#define TEXTURED {}\n#define FOG_MODE {}\n#define LIGHT_COUNT {}\n",
                       key.textured ? 1 : 0, static_cast<int>(key.fog),
                       std::clamp(key.lightCount, 0, kMaxPointLights));
}

} // namespace engine
