#include <cmath>

#include <gtest/gtest.h>

#include <glm/gtc/constants.hpp>

#include "engine/render/meshes/path.h"
#include "engine_support/mesh_checks.h"
#include "world/models/structures.h"
#include "world/models/track.h"

using namespace engine;
using namespace engine::meshes;
using namespace models;

namespace {

// Whether a line along Z through (x, y) passes through any triangle of the mesh.
bool LineAlongZHits(const MeshData& mesh, float x, float y) {
    const glm::vec2 p(x, y);
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const glm::vec2 a(mesh.vertices[mesh.indices[t]].position);
        const glm::vec2 b(mesh.vertices[mesh.indices[t + 1]].position);
        const glm::vec2 c(mesh.vertices[mesh.indices[t + 2]].position);
        const auto edge = [](glm::vec2 u, glm::vec2 v, glm::vec2 q) {
            return (v.x - u.x) * (q.y - u.y) - (v.y - u.y) * (q.x - u.x);
        };
        const float e0 = edge(a, b, p);
        const float e1 = edge(b, c, p);
        const float e2 = edge(c, a, p);
        if ((e0 > 0 && e1 > 0 && e2 > 0) || (e0 < 0 && e1 < 0 && e2 < 0)) {
            return true;
        }
    }
    return false;
}

TEST(TunnelPortal, LeavesTheBoreOpenAndWallsTheRest) {
    const MeshData portal = TunnelPortal();
    ASSERT_EQ(meshtest::Problems(portal), "");
    using T = TunnelSize;
    // Inside the bore: clear all the way through.
    for (glm::vec2 p :
         {glm::vec2(0, 0), glm::vec2(0, T::kCrown - 0.2f), glm::vec2(T::kHalfWidth - 0.1f, 1.0f),
          glm::vec2(-T::kHalfWidth + 0.1f, T::kSpringHeight + 0.5f), glm::vec2(2.0f, 5.5f)}) {
        EXPECT_FALSE(LineAlongZHits(portal, p.x, p.y)) << p.x << "," << p.y;
    }
    // Around it: stone.
    for (glm::vec2 p : {glm::vec2(T::kHalfWidth + 0.5f, 1.0f), glm::vec2(0, T::kCrown + 0.5f),
                        glm::vec2(-T::kHalfWidth - 1.0f, T::kSpringHeight + 2.5f), glm::vec2(6.5f, 8.5f)}) {
        EXPECT_TRUE(LineAlongZHits(portal, p.x, p.y)) << p.x << "," << p.y;
    }
    // The face looks out at trains coming along +Z.
    bool facesApproach = false;
    for (const Vertex& v : portal.vertices) {
        facesApproach |= v.normal.z < -0.99f && v.position.z < 0.01f;
    }
    EXPECT_TRUE(facesApproach);
}

TEST(TunnelTube, FacesInwardsAndFitsAroundACurvedTrack) {
    using T = TunnelSize;
    const auto straight = StraightPath({0, 0, 0}, {0, 0, 50}, 5);
    const MeshData tube = TunnelTube(straight);
    ASSERT_EQ(meshtest::Problems(tube), "");
    for (const Vertex& v : tube.vertices) {
        const glm::vec2 toAxis(-v.position.x, T::kSpringHeight - v.position.y);
        ASSERT_GT(glm::dot(glm::vec2(v.normal), toAxis), 0.0f) << "faces into the bore";
    }
    const float radius = 300.0f;
    const auto curve = ArcPath({0, 0, 0}, radius, 0.0f, 0.5f, 40);
    const MeshData bent = TunnelTube(curve);
    ASSERT_EQ(meshtest::Problems(bent), "");
    const auto b = meshtest::BoundsOf(bent);
    EXPECT_NEAR(b.min.y, T::kFloor, 1e-4f);
    EXPECT_NEAR(b.max.y, T::kCrown, 1e-3f);
    for (const Vertex& v : bent.vertices) {
        const float r = glm::length(glm::vec2(v.position.x, v.position.z));
        ASSERT_LE(std::abs(r - radius), T::kHalfWidth + 1e-2f);
    }
}

TEST(BridgeDeck, CarriesTheBallastWithPiersAlongItsLength) {
    for (float spacing : {20.0f, 33.0f}) {
        const auto path = ArcPath({0, 0, 0}, 200.0f, 0.0f, 0.6f, 30);
        const float pierHeight = 9.0f;
        const MeshData deck = BridgeDeck(path, spacing, pierHeight);
        ASSERT_EQ(meshtest::Problems(deck), "");
        const auto b = meshtest::BoundsOf(deck);
        EXPECT_NEAR(b.min.y, kBridgeDeckUnderside - pierHeight, 1e-3f);
        // Count piers by their feet: the vertices at the bottom come four to a pier.
        int feet = 0;
        for (const Vertex& v : deck.vertices) {
            feet += std::abs(v.position.y - (kBridgeDeckUnderside - pierHeight)) < 1e-3f;
        }
        // Box bottoms carry 4 vertices, and 3 side faces meet each bottom corner: 4 * (1 + 2) per pier.
        EXPECT_EQ(feet, 12 * SleeperCount(PathLength(path), spacing));
        // The ballast rests on the deck: its top is the ground level under the track.
        float deckTop = -1e9f;
        for (const Vertex& v : deck.vertices) {
            if (v.position.y < 0.0f && v.normal.y > 0.99f) { // below the parapet tops
                deckTop = std::max(deckTop, v.position.y);
            }
        }
        EXPECT_NEAR(deckTop, TrackSize::kGround, 1e-3f);
    }
}

} // namespace
