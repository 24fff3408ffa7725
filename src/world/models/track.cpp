/*
 * Builds railway track along a centreline that runs at rail-top height, so the parts lie at or
 * below y = 0 of the path's frame. Rails and ballast are cross-sections swept along the path,
 * while sleepers are copies of one box placed by arc length. The combined builder appends all
 * three into one mesh.
 */
#include "world/models/track.h"

#include <cmath>

#include "engine/render/meshes/extrude.h"
#include "engine/render/meshes/path.h"
#include "engine/render/meshes/primitives.h"

namespace models {

using engine::MeshData;
using namespace engine::meshes;

namespace {

// Corners run counter-clockwise from the bottom left, which makes the swept faces look outwards;
// `width` must be positive to keep that order.
Profile2D RectProfile(float centreX, float width, float bottom, float top) {
    const float l = centreX - 0.5f * width;
    const float r = centreX + 0.5f * width;
    return Profile2D{{{l, bottom}, {r, bottom}, {r, top}, {l, top}}, true, true};
}

} // namespace

MeshData Rails(const std::vector<glm::vec3>& centreline, float gauge, glm::vec4 colour) {
    using T = TrackSize;
    MeshData mesh;
    for (float side : {-1.0f, 1.0f}) {
        const float x = side * 0.5f * gauge;
        // Foot, web and head share their boundary heights, so they stack without gaps: -0.16 to
        // -0.138, on to -0.05, then up to 0.
        const float footTop = -T::kRailHeight + T::kRailFootDepth;
        const float headBottom = -T::kRailHeadDepth;
        mesh.Append(ExtrudeAlong(centreline, RectProfile(x, T::kRailHeadWidth, headBottom, 0.0f), colour));
        mesh.Append(ExtrudeAlong(centreline, RectProfile(x, T::kRailWebWidth, footTop, headBottom), colour));
        mesh.Append(
            ExtrudeAlong(centreline, RectProfile(x, T::kRailFootWidth, -T::kRailHeight, footTop), colour));
    }
    return mesh;
}

int SleeperCount(float pathLength, float spacing) {
    if (spacing <= 0.0f || pathLength <= 0.0f) {
        // Also keeps a zero spacing from reaching the division below.
        return 0;
    }
    // A hair of tolerance so a path of exactly n spacings gets its n-th sleeper despite rounding.
    return static_cast<int>(std::floor(pathLength / spacing + 1e-4f));
}

MeshData Sleepers(const std::vector<glm::vec3>& centreline, float spacing, float length, glm::vec4 colour) {
    using T = TrackSize;
    MeshData mesh;
    const int count = SleeperCount(PathLength(centreline), spacing);
    // Built once around the origin with its top at the underside of the rails, then copied to each
    // position.
    const MeshData sleeper =
        BoxBetween(glm::vec3(-0.5f * length, -T::kRailHeight - T::kSleeperHeight, -0.5f * T::kSleeperWidth),
                   glm::vec3(0.5f * length, -T::kRailHeight, 0.5f * T::kSleeperWidth), colour);
    PathCursor cursor(centreline);
    for (int i = 0; i < count; ++i) {
        // Half a spacing in: at 0.65 the first sleepers lie at 0.325 and 0.975.
        const float s = (static_cast<float>(i) + 0.5f) * spacing;
        mesh.Append(sleeper, FrameTransform(cursor.At(s)));
    }
    return mesh;
}

MeshData Ballast(const std::vector<glm::vec3>& centreline, glm::vec4 colour) {
    using T = TrackSize;
    // This is -0.26, while sleepers reach down to -0.32, so they sit 0.06 deep in the bed.
    const float top = T::kBallastTop;
    const float bottom = top - T::kBallastDepth;
    const float ht = 0.5f * T::kBallastTopWidth;
    const float hb = 0.5f * T::kBallastBottomWidth;
    // Right flank, top, left flank: this order makes the faces look up and out.
    const Profile2D bed{{{hb, bottom}, {ht, top}, {-ht, top}, {-hb, bottom}}, false, false};
    return ExtrudeAlong(centreline, bed, colour);
}

MeshData Track(const std::vector<glm::vec3>& centreline, float gauge, float spacing) {
    MeshData mesh = Ballast(centreline);
    mesh.Append(Sleepers(centreline, spacing));
    mesh.Append(Rails(centreline, gauge));
    return mesh;
}

} // namespace models
