/*
 * Checks how a batch's texture flag, fog and light count are reduced to a mesh program key, and
 * how that key becomes a slot number and a block of shader defines. The first test feeds raw
 * inputs, including out-of-range light counts, to the key selection. The second walks the whole
 * key space and checks that slots and defines tell the keys apart.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/render/mesh_programs.h"

namespace engine {
namespace {

Fog FogOf(FogMode mode, float density = 0.01f) {
    Fog fog;
    fog.mode = mode;
    fog.density = density;
    return fog;
}

TEST(MeshProgramsTest, ABatchGetsOnlyTheShadingItNeeds) {
    struct Case {
        const char* what;
        bool textured;
        Fog fog;
        int lights;
        MeshProgramKey expected;
    };
    const Case cases[] = {
        {"plain", false, FogOf(FogMode::None), 0, {false, FogMode::None, 0}},
        {"textured", true, FogOf(FogMode::None), 0, {true, FogMode::None, 0}},
        {"linear fog", false, FogOf(FogMode::Linear), 0, {false, FogMode::Linear, 0}},
        {"exponential fog", true, FogOf(FogMode::Exponential), 2, {true, FogMode::Exponential, 2}},
        {"exponential fog without density changes nothing",
         false,
         FogOf(FogMode::Exponential, 0.0f),
         1,
         {false, FogMode::None, 1}},
        {"all the lights",
         false,
         FogOf(FogMode::Linear),
         kMaxPointLights,
         {false, FogMode::Linear, kMaxPointLights}},
        {"more lights than are drawn",
         false,
         FogOf(FogMode::None),
         kMaxPointLights + 3,
         {false, FogMode::None, kMaxPointLights}},
        {"a negative count", true, FogOf(FogMode::None), -1, {true, FogMode::None, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MeshProgramKey key = MeshProgramFor(c.textured, c.fog, c.lights);
        EXPECT_EQ(key, c.expected) << key.textured << " " << static_cast<int>(key.fog) << " "
                                   << key.lightCount;
    }
}

TEST(MeshProgramsTest, EveryKeyHasItsOwnSlotAndDefines) {
    std::set<int> slots;
    std::set<std::string> defines;
    for (bool textured : {false, true}) {
        for (FogMode fog : {FogMode::None, FogMode::Linear, FogMode::Exponential}) {
            // The bound is inclusive: zero lights is a program of its own, so the walk covers 2 x
            // 3 x (kMaxPointLights + 1) keys.
            for (int lights = 0; lights <= kMaxPointLights; ++lights) {
                const MeshProgramKey key{textured, fog, lights};
                const int slot = MeshProgramIndex(key);
                EXPECT_GE(slot, 0);
                EXPECT_LT(slot, kMeshProgramCount);
                slots.insert(slot);
                defines.insert(MeshProgramDefines(key));
            }
        }
    }
    // With each slot already checked to lie in range, a full set means that no two keys share a
    // slot and no slot is left over.
    EXPECT_EQ(slots.size(), static_cast<std::size_t>(kMeshProgramCount));
    EXPECT_EQ(defines.size(), static_cast<std::size_t>(kMeshProgramCount));
    EXPECT_EQ(MeshProgramDefines({true, FogMode::Exponential, 3}),
              "#define TEXTURED 1\n#define FOG_MODE 2\n#define LIGHT_COUNT 3\n");
}

} // namespace
} // namespace engine
