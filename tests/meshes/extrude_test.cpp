/*
 * Checks how a 2D profile is swept along a path into a mesh, and how a point is found by its
 * distance along a path. The extrusion tests hand a path and a profile to ExtrudeAlong, have
 * meshtest::Problems report an empty string, and then compare vertices or bounds with values
 * worked out from the profile. The last test runs one PathCursor through a list of distances and
 * compares it with PointAtDistance, which is given the whole path each time. The tests share only
 * constants and a path helper, so they can run in any order.
 */
#include <cmath>

#include <gtest/gtest.h>

#include <glm/gtc/constants.hpp>

#include "engine/render/meshes/extrude.h"
#include "engine/render/meshes/path.h"
#include "engine_support/mesh_checks.h"

using namespace engine;
using namespace engine::meshes;

namespace {

const glm::vec4 kGrey{0.5f, 0.5f, 0.5f, 1};

// Centred on the origin in the ground plane, so a point's distance from the origin in x and z is
// its radius.
std::vector<glm::vec3> QuarterCircle(float radius, int samples = 32) {
    return ArcPath({0, 0, 0}, radius, 0.0f, glm::half_pi<float>(), samples);
}

TEST(ExtrudeAlong, QuarterCircleStaysAtItsRadius) {
    const float radius = 50.0f;
    const Profile2D square{{{-0.5f, 0}, {0.5f, 0}, {0.5f, 1}, {-0.5f, 1}}, true, true};
    const MeshData mesh = ExtrudeAlong(QuarterCircle(radius), square, kGrey);
    ASSERT_EQ(meshtest::Problems(mesh), "");
    for (const Vertex& v : mesh.vertices) {
        // With radius 50 and profile x of ±0.5, the accepted values are 49.5, 50.5 and 50 itself,
        // a point on the path's own line.
        const float r = glm::length(glm::vec2(v.position.x, v.position.z));
        // Every cross-section lies across the curve: its points are at radius ± the profile's x.
        ASSERT_TRUE(std::abs(r - (radius - 0.5f)) < 1e-3f || std::abs(r - (radius + 0.5f)) < 1e-3f ||
                    std::abs(r - radius) < 1e-3f)
            << r;
        // The path lies at height 0, so profile y from 0 to 1 becomes world height unchanged.
        ASSERT_GE(v.position.y, -1e-5f);
        ASSERT_LE(v.position.y, 1.0f + 1e-5f);
    }
}

TEST(ExtrudeAlong, ProfileXIsRightOfTravelAndFacesLookOut) {
    // Travelling +Z, profile x maps to world +X; the square's faces look away from the path.
    const Profile2D square{{{1, 0}, {2, 0}, {2, 1}, {1, 1}}, true, false};
    const MeshData mesh = ExtrudeAlong(StraightPath({0, 0, 0}, {0, 0, 10}, 4), square, kGrey);
    ASSERT_EQ(meshtest::Problems(mesh), "");
    const auto bounds = meshtest::BoundsOf(mesh);
    EXPECT_NEAR(bounds.min.x, 1.0f, 1e-5f);
    EXPECT_NEAR(bounds.max.x, 2.0f, 1e-5f);
    // The reference point is the middle of the solid, which spans x 1 to 2, y 0 to 1 and z 0 to
    // 10.
    EXPECT_EQ(meshtest::InwardFaces(mesh, {1.5f, 0.5f, 5.0f}), "");
}

TEST(ExtrudeAlong, ClockwiseOutlineFacesInwards) {
    // Goes up the left side, across the top and down the right, the opposite turn to the squares
    // above.
    const Profile2D arch{{{-2, 0}, {-2, 3}, {2, 3}, {2, 0}}, false, false};
    const MeshData mesh = ExtrudeAlong(StraightPath({0, 0, 0}, {0, 0, 10}, 2), arch, kGrey);
    ASSERT_EQ(meshtest::Problems(mesh), "");
    for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
        const Vertex& v = mesh.vertices[mesh.indices[t]];
        // The vector runs from the opening's centre (0, 1.5) to the vertex, so a negative product
        // means the normal points back in. On the left wall a normal of (1, 0) gives 1 * -2 = -2.
        ASSERT_LT(glm::dot(v.normal, glm::vec3(v.position.x, v.position.y - 1.5f, 0)), 0.0f);
    }
}

TEST(ExtrudeAlong, SurvivesRepeatedPointsSlopesAndShortPaths) {
    const Profile2D square{{{-0.5f, 0}, {0.5f, 0}, {0.5f, 1}, {-0.5f, 1}}, true, true};
    // Repeats the start and a middle point, giving two segments of zero length that have no
    // direction of their own.
    const std::vector<glm::vec3> sloped{{0, 0, 0}, {0, 0, 0}, {0, 2, 10}, {0, 2, 10}, {5, 4, 20}};
    const MeshData mesh = ExtrudeAlong(sloped, square, kGrey);
    EXPECT_EQ(meshtest::Problems(mesh), "");
    // Level frame: cross-sections stay vertical, so the path's heights are kept exactly.
    EXPECT_NEAR(meshtest::BoundsOf(mesh).max.y, 5.0f, 1e-5f);
    // One point, or two equal ones, gives no direction of travel, so the result is an empty mesh.
    EXPECT_TRUE(ExtrudeAlong({{1, 1, 1}}, square, kGrey).empty());
    EXPECT_TRUE(ExtrudeAlong({{1, 1, 1}, {1, 1, 1}}, square, kGrey).empty());
}

TEST(PathCursor, AgreesWithASearchFromTheStart) {
    std::vector<glm::vec3> path = QuarterCircle(25.0f, 20);
    path.insert(path.begin() + 5, path[5]); // a repeated point must not upset the walk
    const float length = PathLength(path);
    // A quarter of radius 25 is about 39.27 long; the straight chords fall about 0.01 short of
    // that.
    EXPECT_NEAR(length, 25.0f * glm::half_pi<float>(), 0.05f);
    PathCursor cursor(path);
    // The order matters because one cursor serves all the lookups: it stays put at 7.5, steps back
    // from 20 to 3, and is asked beyond both ends.
    for (float d : {0.0f, 1.0f, 7.5f, 7.5f, 20.0f, 3.0f, 39.0f, length, length + 5.0f, -1.0f}) {
        const PathPoint a = cursor.At(d);
        const PathPoint b = PointAtDistance(path, d);
        EXPECT_NEAR(glm::distance(a.position, b.position), 0.0f, 1e-4f) << d;
        EXPECT_NEAR(glm::distance(a.tangent, b.tangent), 0.0f, 1e-4f) << d;
        EXPECT_NEAR(glm::distance(a.side, b.side), 0.0f, 1e-4f) << d;
    }
    EXPECT_NEAR(glm::distance(PointAtDistance(path, length + 5.0f).position, path.back()), 0.0f, 1e-4f);
    // Points between samples lie on a chord, at most about 0.02 inside the arc, hence the
    // tolerance.
    EXPECT_NEAR(glm::distance(PointAtDistance(path, 10.0f).position, glm::vec3(0)), 25.0f, 0.05f);
}

} // namespace
