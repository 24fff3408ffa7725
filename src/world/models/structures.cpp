/*
 * Builds the tunnel mouth, the tunnel lining and the bridge deck, mostly by sweeping 2D outlines
 * along a path. One outline function supplies the bore for both the lining and the portal's
 * opening, so the two meet edge to edge. The portal's faces are put together piece by piece round
 * that opening. The bridge takes its deck level and pier count from the track code, so it fits
 * under the ballast.
 */
#include "world/models/structures.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/render/meshes/extrude.h"
#include "engine/render/meshes/mesh_builder.h"
#include "engine/render/meshes/parts.h"
#include "engine/render/meshes/path.h"
#include "world/models/track.h"

namespace models {

using engine::MeshData;
using namespace engine::meshes;

namespace {

using T = TunnelSize;

constexpr float kPortalDepth = 1.2f;
constexpr float kPortalHalfWidth = T::kHalfWidth + 4.0f;
constexpr float kPortalTop = T::kCrown + 2.5f;

// Where a ray from the roof's centre at `angle` leaves the portal's upper rectangle.
glm::vec2 RayToPortalEdge(float angle) {
    const glm::vec2 centre(0.0f, T::kSpringHeight);
    const glm::vec2 dir(std::cos(angle), std::sin(angle));
    // The ray meets either the top edge or a side, whichever is nearer. At 45 degrees the top is
    // 8.34 away and the side 10.47, so it ends on the top at (5.9, 9.5). At 0 and 180 degrees the
    // sine is about zero; the floor of 1e-6 keeps the division finite and positive, and the side
    // wins.
    float t = (kPortalTop - centre.y) / std::max(dir.y, 1e-6f);
    if (std::abs(dir.x) > 1e-6f) {
        t = std::min(t, kPortalHalfWidth / std::abs(dir.x));
    }
    return centre + dir * t;
}

} // namespace

std::vector<glm::vec2> TunnelOutline(int roofSegments) {
    roofSegments = std::max(roofSegments, 2);
    std::vector<glm::vec2> outline{{-T::kHalfWidth, T::kFloor}};
    for (int i = 0; i <= roofSegments; ++i) {
        // Runs from pi down to 0, so the arc goes from the left wall to the right. The outline has
        // `roofSegments` + 3 points: the arc's own and one at the foot of each wall.
        const float a = glm::pi<float>() * (1.0f - static_cast<float>(i) / static_cast<float>(roofSegments));
        outline.push_back(glm::vec2(0.0f, T::kSpringHeight) +
                          T::kHalfWidth * glm::vec2(std::cos(a), std::sin(a)));
    }
    outline.push_back({T::kHalfWidth, T::kFloor});
    return outline;
}

MeshData TunnelPortal(glm::vec4 colour) {
    MeshBuilder b(colour);
    const float W = kPortalHalfWidth;
    const float H = kPortalTop;
    const float spring = T::kSpringHeight;
    // Must equal the default of `TunnelOutline`, which `TunnelTube` uses; otherwise the arch and
    // the lining have different corners and gaps show between them.
    const int segments = 12;
    // About 38.6 degrees. With pieces of 15 degrees, the right corner falls in the one from 30 to
    // 45 and the left in the one from 135 to 150. Without the extra point, a straight edge between
    // the two rays would cut the corner off.
    const float cornerAngle = std::atan2(H - spring, W);
    const glm::vec2 corners[2] = {{W, H}, {-W, H}};
    for (float z : {0.0f, kPortalDepth}) {
        // Both faces of the wall: the front looks out of the tunnel, the back into the hill.
        const glm::vec3 inside(0.0f, 0.5f * H, 0.5f * kPortalDepth);
        const auto at = [z](glm::vec2 p) {
            return glm::vec3(p, z);
        };
        for (float side : {-1.0f, 1.0f}) {
            b.AddQuadFacingAway(at({side * T::kHalfWidth, T::kFloor}), at({side * W, T::kFloor}),
                                at({side * W, spring}), at({side * T::kHalfWidth, spring}), inside);
        }
        for (int i = 0; i < segments; ++i) {
            const float a0 = glm::pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
            const float a1 = glm::pi<float>() * static_cast<float>(i + 1) / static_cast<float>(segments);
            std::vector<glm::vec3> piece{
                at(glm::vec2(0, spring) + T::kHalfWidth * glm::vec2(std::cos(a0), std::sin(a0))),
                at(RayToPortalEdge(a0))};
            // Keep the rectangle's top corners in the piece whose rays straddle them.
            if (a0 < cornerAngle && a1 > cornerAngle) {
                piece.push_back(at(corners[0]));
            }
            if (a0 < glm::pi<float>() - cornerAngle && a1 > glm::pi<float>() - cornerAngle) {
                piece.push_back(at(corners[1]));
            }
            piece.push_back(at(RayToPortalEdge(a1)));
            piece.push_back(at(glm::vec2(0, spring) + T::kHalfWidth * glm::vec2(std::cos(a1), std::sin(a1))));
            b.AddPolygonFacingAway(piece, inside);
        }
    }
    // Outer sides and top of the wall.
    const glm::vec3 core(0.0f, 0.5f * H, 0.5f * kPortalDepth);
    b.AddQuadFacingAway({-W, H, 0}, {W, H, 0}, {W, H, kPortalDepth}, {-W, H, kPortalDepth}, core);
    for (float side : {-1.0f, 1.0f}) {
        b.AddQuadFacingAway({side * W, T::kFloor, 0}, {side * W, H, 0}, {side * W, H, kPortalDepth},
                            {side * W, T::kFloor, kPortalDepth}, core);
    }
    MeshData mesh = b.Take();
    // The opening's own faces through the thickness of the wall, facing into the bore.
    mesh.Append(ExtrudeAlong({{0, 0, 0}, {0, 0, kPortalDepth}},
                             Profile2D{TunnelOutline(segments), false, false}, colour));
    const glm::vec4 dressed = Shade(colour, 0.8f);
    AddBox(mesh, {-W - 0.2f, H, -0.25f}, {W + 0.2f, H + 0.4f, kPortalDepth + 0.1f}, dressed); // coping
    // A ring of dressed stones round the arch.
    const auto ring = TunnelOutline(segments);
    // Skips the first and last edges, which are the vertical walls: 15 points give 12 stones, one
    // per roof segment.
    for (std::size_t i = 1; i + 2 < ring.size(); ++i) {
        const glm::vec2 mid = 0.5f * (ring[i] + ring[i + 1]);
        // Both ends move by this same vector, so a stone stays parallel to its part of the arch.
        const glm::vec2 out = glm::normalize(mid - glm::vec2(0.0f, spring));
        mesh.Append(Beam(glm::vec3(ring[i] + out * 0.3f, -0.06f), glm::vec3(ring[i + 1] + out * 0.3f, -0.06f),
                         0.5f, dressed));
    }
    for (float side : {-1.0f, 1.0f}) {
        AddBox(mesh, {side * (W - 0.6f), T::kFloor, -0.3f}, {side * (W + 0.4f), H, kPortalDepth},
               dressed); // pilasters
    }
    return mesh;
}

MeshData TunnelTube(const std::vector<glm::vec3>& centreline, glm::vec4 colour) {
    MeshData mesh = ExtrudeAlong(centreline, Profile2D{TunnelOutline(), false, false}, colour);
    // Listed from right to left, which carries on the outline's clockwise direction and makes the
    // floor face up into the bore.
    const Profile2D floor{{{T::kHalfWidth, T::kFloor}, {-T::kHalfWidth, T::kFloor}}, false, false};
    mesh.Append(ExtrudeAlong(centreline, floor, Shade(colour, 0.7f)));
    return mesh;
}

MeshData BridgeDeck(const std::vector<glm::vec3>& centreline, float pierSpacing, float pierHeight,
                    glm::vec4 colour) {
    const float top = TrackSize::kGround;
    const float hw = 2.9f;
    // Corners run counter-clockwise, so the faces look outwards, the opposite of the tunnel
    // outline.
    auto box = [](float x0, float x1, float y0, float y1) {
        return Profile2D{{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, true, true};
    };
    MeshData mesh = ExtrudeAlong(centreline, box(-hw, hw, kBridgeDeckUnderside, top), colour);
    for (float side : {-1.0f, 1.0f}) {
        // Each side is written out so that x0 stays below x1. Mirroring by `side` would swap them
        // on the left and turn the parapet inside out.
        const float x0 = side > 0 ? hw - 0.3f : -hw;
        const float x1 = side > 0 ? hw : -hw + 0.3f;
        mesh.Append(ExtrudeAlong(centreline, box(x0, x1, top, 0.5f), Shade(colour, 1.1f)));
    }
    // Piers follow the sleeper rule, one in the middle of each whole spacing: 100 m at 24 gives 4,
    // at 12, 36, 60 and 84. A bridge shorter than one spacing gets none.
    const int piers = SleeperCount(PathLength(centreline), pierSpacing);
    MeshData pier;
    AddBox(pier, {-1.6f, kBridgeDeckUnderside - pierHeight, -0.7f}, {1.6f, kBridgeDeckUnderside, 0.7f},
           Shade(colour, 0.9f));
    AddBox(pier, {-2.4f, kBridgeDeckUnderside - 0.5f, -0.9f}, {2.4f, kBridgeDeckUnderside, 0.9f}, colour);
    PathCursor cursor(centreline);
    for (int i = 0; i < piers; ++i) {
        const float s = (static_cast<float>(i) + 0.5f) * pierSpacing;
        mesh.Append(pier, FrameTransform(cursor.At(s)));
    }
    return mesh;
}

} // namespace models
