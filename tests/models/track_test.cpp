/*
 * Builds track meshes along straight and circular centrelines and measures their vertices against
 * the TrackSize dimensions. The arcs are centred on the origin, so a vertex's distance from the
 * origin in the XZ plane, less the radius, is its sideways offset from the track; on the straights
 * along Z that offset is simply x. Rails, sleepers and ballast are measured separately, then the
 * stretches cut from a path are joined again and compared with the uncut track.
 */
#include <cmath>

#include <gtest/gtest.h>

#include <glm/gtc/constants.hpp>

#include "engine/render/meshes/path.h"
#include "engine_support/mesh_checks.h"
#include "world/models/track.h"

using namespace engine;
using namespace engine::meshes;
using namespace models;

namespace {

// The arc must stay centred on the origin, because the callers measure radii from there. Radius 60
// gives a length of 60 * pi / 2, about 94.2.
std::vector<glm::vec3> QuarterCircle(float radius, int samples = 32) {
    return ArcPath({0, 0, 0}, radius, 0.0f, glm::half_pi<float>(), samples);
}

TEST(Rails, LieAtHalfGaugeEitherSideOnStraightsAndCurves) {
    for (float gauge : {1.0f, 1.5f}) {
        const MeshData straight = Rails(StraightPath({0, 0, 0}, {0, 0, 30}, 3), gauge);
        ASSERT_EQ(meshtest::Problems(straight), "");
        int left = 0;
        int right = 0;
        for (const Vertex& v : straight.vertices) {
            // Distance from the nearer rail's centre line: with gauge 1.5, a vertex at x = -0.78
            // is |0.78 - 0.75| = 0.03 away. Half the foot width is the limit, since no part of the
            // rail is wider.
            const float offset = std::abs(std::abs(v.position.x) - 0.5f * gauge);
            ASSERT_LE(offset, 0.5f * TrackSize::kRailFootWidth + 1e-5f);
            (v.position.x < 0 ? left : right)++;
            ASSERT_LE(v.position.y, 1e-5f) << "rail tops are the centreline";
            ASSERT_GE(v.position.y, -TrackSize::kRailHeight - 1e-5f);
        }
        EXPECT_EQ(left, right);
        EXPECT_NEAR(meshtest::BoundsOf(straight).max.y, 0.0f, 1e-5f);

        const float radius = 40.0f;
        const MeshData curved = Rails(QuarterCircle(radius), gauge);
        ASSERT_EQ(meshtest::Problems(curved), "");
        for (const Vertex& v : curved.vertices) {
            const float r = glm::length(glm::vec2(v.position.x, v.position.z));
            // The same measure bent round the arc: with radius 40 and gauge 1, the rails run at
            // radii 39.5 and 40.5.
            ASSERT_LE(std::abs(std::abs(r - radius) - 0.5f * gauge),
                      0.5f * TrackSize::kRailFootWidth + 1e-3f);
        }
    }
}

TEST(Sleepers, CountFollowsArcLengthAndSpacing) {
    struct Case {
        std::vector<glm::vec3> path;
        float spacing;
    };
    const Case cases[] = {
        {StraightPath({0, 0, 0}, {0, 0, 10}, 1), 1.0f},
        {StraightPath({0, 0, 0}, {0, 0, 10}, 7), 0.65f},
        {QuarterCircle(30.0f, 40), 0.6f},
        {StraightPath({0, 0, 0}, {0, 0, 0.3f}, 1), 0.65f}, // shorter than one spacing: none
    };
    // Six faces of two triangles for a sleeper's box.
    const int boxFaces = 6 * 2;
    for (const Case& c : cases) {
        const float length = PathLength(c.path);
        // The small term keeps a length that is an exact multiple of the spacing from losing a
        // sleeper to rounding. 10 / 0.65 = 15.38 gives 15, and 0.3 / 0.65 = 0.46 gives none.
        const int expected = static_cast<int>(std::floor(length / c.spacing + 1e-4f));
        EXPECT_EQ(SleeperCount(length, c.spacing), expected);
        const MeshData mesh = Sleepers(c.path, c.spacing);
        EXPECT_EQ(static_cast<int>(mesh.indices.size() / 3), expected * boxFaces) << length;
        if (expected > 0) {
            EXPECT_EQ(meshtest::Problems(mesh), "");
        }
    }
    // A spacing of zero must yield no sleepers rather than a division by zero.
    EXPECT_EQ(SleeperCount(10.0f, 0.0f), 0);
}

TEST(Sleepers, LieSquareAcrossACurveUnderTheRails) {
    const float radius = 30.0f;
    const MeshData mesh = Sleepers(QuarterCircle(radius, 64), 2.0f);
    ASSERT_EQ(meshtest::Problems(mesh), "");
    // A box has 24 vertices, four for each of six faces, and the loop relies on the boxes lying
    // one after another in the mesh.
    for (std::size_t s = 0; s < mesh.vertices.size(); s += 24) {
        // Each box's centre sits on the curve and its long axis points at the curve's centre.
        glm::vec3 centre(0.0f);
        for (std::size_t k = 0; k < 24; ++k) {
            centre += mesh.vertices[s + k].position;
        }
        centre /= 24.0f;
        EXPECT_NEAR(glm::length(glm::vec2(centre.x, centre.z)), radius, 0.05f);
        EXPECT_LT(centre.y, -TrackSize::kRailHeight);
        float reach = 0.0f;
        for (std::size_t k = 0; k < 24; ++k) {
            const glm::vec3 p = mesh.vertices[s + k].position;
            // The farthest corner lies about half a sleeper from the curve. A box laid along the
            // track instead of across it would fall well short of that.
            reach = std::max(reach, std::abs(glm::length(glm::vec2(p.x, p.z)) - radius));
        }
        EXPECT_NEAR(reach, 0.5f * TrackSize::kSleeperLength, 0.05f);
    }
}

TEST(Ballast, IsATrapezoidUnderTheSleepersFacingUp) {
    const MeshData mesh = Ballast(StraightPath({0, 0, 0}, {0, 0, 20}, 4));
    ASSERT_EQ(meshtest::Problems(mesh), "");
    const auto b = meshtest::BoundsOf(mesh);
    EXPECT_NEAR(b.Extent().x, TrackSize::kBallastBottomWidth, 1e-4f);
    EXPECT_NEAR(b.max.y, TrackSize::kBallastTop, 1e-5f);
    for (const Vertex& v : mesh.vertices) {
        // An upward part in every normal rules out an underside and upright end walls.
        ASSERT_GT(v.normal.y, 0.0f);
    }
    EXPECT_EQ(meshtest::Problems(Track(QuarterCircle(60.0f))), "");
}

} // namespace

namespace {

// The track cut into stretches is the same track: the same sleepers where they were, the bed
// along the whole line, each stretch at least as long as asked but the last.
TEST(TrackChunks, CutTheSameTrackIntoStretches) {
    struct Case {
        std::vector<glm::vec3> path;
        float chunk;
        std::size_t stretches;
    };
    // Cuts fall on path samples. The first straight has 4 m segments, so ten make 40; the arc
    // needs eight segments of 3.9 m to pass 30, and its 24 segments make three stretches.
    const Case cases[] = {
        {StraightPath({0, 0, 0}, {0, 0, 100}, 25), 40.0f, 3}, // 40, 40, then the 20 left
        {StraightPath({0, 0, 0}, {0, 0, 100}, 1), 40.0f, 1},  // a straight sampled at its ends only
        {QuarterCircle(60.0f, 24), 30.0f, 3},                 // 94 m in segments of 3.9 m
        {StraightPath({0, 0, 0}, {0, 0, 12}, 3), 40.0f, 1},   // shorter than a stretch
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chunk);
        const std::vector<TrackChunk> chunks = TrackChunks(c.path, c.chunk);
        ASSERT_EQ(chunks.size(), c.stretches);
        // Sleepers are boxes lower than every rail part: the detail's sleeper corners in order
        // are the whole line's sleepers.
        std::vector<glm::vec3> sleeperCorners;
        MeshData all;
        for (const TrackChunk& chunk : chunks) {
            EXPECT_EQ(meshtest::Problems(chunk.bed), "");
            EXPECT_EQ(meshtest::Problems(chunk.detail), "");
            EXPECT_FALSE(chunk.bed.empty());
            for (const Vertex& v : chunk.detail.vertices) {
                // The margin leaves out rail feet, which end at -kRailHeight. The whole line's
                // sleepers go through the same filter below, so both lists drop the same corners.
                if (v.position.y < -TrackSize::kRailHeight - 1e-4f) {
                    sleeperCorners.push_back(v.position);
                }
            }
            all.Append(chunk.bed);
            all.Append(chunk.detail);
        }
        std::vector<glm::vec3> wholeCorners;
        for (const Vertex& v : Sleepers(c.path).vertices) {
            if (v.position.y < -TrackSize::kRailHeight - 1e-4f) {
                wholeCorners.push_back(v.position);
            }
        }
        ASSERT_EQ(sleeperCorners.size(), wholeCorners.size());
        for (std::size_t i = 0; i < sleeperCorners.size(); ++i) {
            // Compared index by index, so a stretch that restarted its sleeper spacing at the cut
            // would show up as shifted corners.
            ASSERT_LT(glm::distance(sleeperCorners[i], wholeCorners[i]), 1e-4f) << i;
        }
        // Together the stretches cover the line as the whole track does, with its every part.
        const MeshData whole = Track(c.path);
        const auto allBounds = meshtest::BoundsOf(all);
        const auto trackBounds = meshtest::BoundsOf(whole);
        EXPECT_LT(glm::distance(allBounds.min, trackBounds.min), 1e-3f);
        EXPECT_LT(glm::distance(allBounds.max, trackBounds.max), 1e-3f);
    }
    // A path without points gives no stretches.
    EXPECT_TRUE(TrackChunks({}, 40.0f).empty());
}

} // namespace
