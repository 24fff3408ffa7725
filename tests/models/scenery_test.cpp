/*
 * Checks the seeded scenery models and their scattering beside a track. The model tests build
 * trees, buildings and hills from seeds and hold their reach within SceneryRadius. The scatter
 * test then uses that same radius to decide how far an item's origin must stay from the path, so
 * the two groups of tests depend on each other's rule. Determinism is checked at both levels:
 * equal seeds must repeat the result exactly, and different seeds must change it.
 */
#include <cmath>

#include <gtest/gtest.h>

#include <glm/gtc/constants.hpp>

#include "engine/render/meshes/path.h"
#include "engine_support/mesh_checks.h"
#include "world/models/scenery.h"
#include "world/models/track.h"

using namespace engine;
using namespace engine::meshes;
using namespace models;

namespace {

// How far the model reaches over the ground from its origin.
float Reach(const MeshData& mesh) {
    float reach = 0.0f;
    for (const Vertex& v : mesh.vertices) {
        // Leaves out y, so a tall model is not counted as a wide one.
        reach = std::max(reach, glm::length(glm::vec2(v.position.x, v.position.z)));
    }
    return reach;
}

// Compares indices, positions and colours exactly, without a tolerance, because the same seed
// should repeat the same arithmetic. Normals are not compared.
bool SameMesh(const MeshData& a, const MeshData& b) {
    // Equal vertex counts are needed before the loop, which reads both lists with one index.
    if (a.indices != b.indices || a.vertices.size() != b.vertices.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.vertices.size(); ++i) {
        if (a.vertices[i].position != b.vertices[i].position || a.vertices[i].color != b.vertices[i].color) {
            return false;
        }
    }
    return true;
}

TEST(Scenery, EverySeedGivesASoundModelOfItsKind) {
    int pines = 0;
    for (std::uint32_t seed = 0; seed < 40; ++seed) {
        const MeshData tree = Tree(seed);
        ASSERT_EQ(meshtest::Problems(tree), "") << "tree " << seed;
        const auto t = meshtest::BoundsOf(tree);
        EXPECT_NEAR(t.min.y, 0.0f, 1e-4f);
        EXPECT_GE(t.max.y, 5.0f);
        EXPECT_LE(t.max.y, 14.5f);
        // ScatterScenery's clearance is checked with this radius, so a model reaching further
        // could overhang the track even where the origin is far enough away.
        EXPECT_LE(Reach(tree), SceneryRadius(SceneryKind::Tree));
        // Pines are all cones: a narrow crown for their height.
        pines += t.Extent().x < 0.62f * t.max.y;

        const MeshData building = Building(seed);
        ASSERT_EQ(meshtest::Problems(building), "") << "building " << seed;
        const auto b = meshtest::BoundsOf(building);
        EXPECT_NEAR(b.min.y, 0.0f, 1e-4f);
        EXPECT_LE(Reach(building), SceneryRadius(SceneryKind::Building));

        const MeshData hill = Hill(seed);
        ASSERT_EQ(meshtest::Problems(hill), "") << "hill " << seed;
        const auto h = meshtest::BoundsOf(hill);
        EXPECT_NEAR(h.min.y, 0.0f, 1e-4f) << "rim on the ground";
        EXPECT_LE(Reach(hill), SceneryRadius(SceneryKind::Hill));
        for (const Vertex& v : hill.vertices) {
            // Strictly above zero, so vertical sides fail as well as overhangs.
            ASSERT_GT(v.normal.y, 0.0f) << "a mound's surface looks up";
        }
    }
    // Of 40 seeds, 6 to 34 must give the narrow shape, so neither kind of tree may crowd out the
    // other.
    EXPECT_GT(pines, 5);
    EXPECT_LT(pines, 35);
}

TEST(Scenery, SameSeedSameModelOtherSeedOtherModel) {
    EXPECT_TRUE(SameMesh(Tree(7), Tree(7)));
    EXPECT_TRUE(SameMesh(Building(7), Building(7)));
    EXPECT_TRUE(SameMesh(Hill(7), Hill(7)));
    EXPECT_FALSE(SameMesh(Tree(7), Tree(8)));
    EXPECT_FALSE(SameMesh(Building(7), Building(8)));
    EXPECT_FALSE(SameMesh(Hill(7), Hill(8)));
}

std::vector<glm::vec3> Hairpin() {
    // Out, round a tight 180-degree bend, and back alongside: the far track is within reach of
    // scenery placed beside the near one.
    std::vector<glm::vec3> path = StraightPath({0, 0, 0}, {0, 0, 400}, 40);
    // The centre is at x = 30 with radius 30, so running the angle from pi to 0 leads from the
    // outward leg at x = 0 to the return leg at x = 60.
    for (const glm::vec3& p : ArcPath({30, 0, 400}, 30.0f, glm::pi<float>(), 0.0f, 30)) {
        // Skips a point equal to the last one, so pieces that meet exactly do not leave a segment
        // of zero length.
        if (p != path.back()) {
            path.push_back(p);
        }
    }
    for (const glm::vec3& p : StraightPath({60, 0, 400}, {60, 0, 0}, 40)) {
        if (p != path.back()) {
            path.push_back(p);
        }
    }
    return path;
}

TEST(ScatterScenery, IsDeterministicPerSeed) {
    const auto path = Hairpin();
    const auto a = ScatterScenery(path, 11, 12.0f);
    const auto b = ScatterScenery(path, 11, 12.0f);
    const auto c = ScatterScenery(path, 12, 12.0f);
    // Stops here on different sizes, since the loop below would otherwise read past the end of the
    // shorter list.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].kind, b[i].kind);
        EXPECT_EQ(a[i].seed, b[i].seed);
        EXPECT_EQ(a[i].transform, b[i].transform);
    }
    // Different sizes already settle it; the loop runs only when they are equal, so c[i] stays in
    // range.
    bool differs = a.size() != c.size();
    for (std::size_t i = 0; !differs && i < a.size(); ++i) {
        differs = a[i].transform != c[i].transform;
    }
    EXPECT_TRUE(differs);
}

TEST(ScatterScenery, KeepsClearOfEveryStretchOfTrack) {
    struct Case {
        std::vector<glm::vec3> path;
        float density;
        ScatterOptions options;
    };
    const Case cases[] = {
        {StraightPath({0, 0, 0}, {0, 0, 1000}, 10), 10.0f, {}},
        {Hairpin(), 20.0f, {}},
        {Hairpin(), 20.0f, {12.0f, 30.0f}},
        {ArcPath({0, 0, 0}, 150.0f, 0.0f, glm::two_pi<float>(), 90), 15.0f, {5.0f, 80.0f}},
    };
    for (const Case& c : cases) {
        const auto items = ScatterScenery(c.path, 3, c.density, c.options);
        // Density counts items per 100 units of track: a path of 1000 at density 10 asks for 100
        // items.
        const float wanted = PathLength(c.path) * c.density / 100.0f;
        // Allows up to 30 percent fewer than asked for. For 100 wanted items, 70 to 101 are
        // accepted, the extra one leaving room for rounding.
        EXPECT_GE(static_cast<float>(items.size()), 0.7f * wanted);
        EXPECT_LE(static_cast<float>(items.size()), wanted + 1.0f);
        bool sawHill = false;
        for (const SceneryItem& item : items) {
            // Column 3 of the matrix is its translation, the place where the item's origin stands.
            const glm::vec3 at(item.transform[3]);
            const float clearance = c.options.clearance + SceneryRadius(item.kind);
            // Measures to the whole path, not just the stretch the item was placed beside. On the
            // hairpin, whose legs are 60 apart, an item clear of one leg can still be too close to
            // the other.
            ASSERT_GE(HorizontalDistanceToPath(c.path, at), clearance - 1e-3f);
            // The band starts where the clearance ends, so a larger item may stand further out by
            // its own radius.
            ASSERT_LE(HorizontalDistanceToPath(c.path, at), clearance + c.options.bandWidth + 1e-3f);
            EXPECT_NEAR(at.y, TrackSize::kGround, 1e-4f) << "stands on the ground beside the track";
            sawHill |= item.kind == SceneryKind::Hill;
        }
        // Hills are the items to lose if large models were dropped too readily, so each case must
        // still contain one.
        EXPECT_TRUE(sawHill);
    }
    // Zero density asks for no items, and a single point has no length to place them along; both
    // must return an empty list.
    EXPECT_TRUE(ScatterScenery(StraightPath({0, 0, 0}, {0, 0, 100}, 1), 1, 0.0f).empty());
    EXPECT_TRUE(ScatterScenery({{0, 0, 0}}, 1, 10.0f).empty());
}

} // namespace
