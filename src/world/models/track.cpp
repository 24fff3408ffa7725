/*
 * Turns a centreline, a list of points along the rail tops, into track meshes by sweeping
 * cross-sections along it and stamping one box per sleeper. Heights in the profiles count down
 * from y = 0 at the rail tops. Track joins the parts into one mesh, while TrackChunks first cuts
 * the line into stretches and then sorts the same parts into near and far detail. Both use the
 * same profiles, sleeper box and sleeper count, so the two forms agree.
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

// Corners run bottom left, bottom right, top right, top left. Ballast lists its points in the same
// turning direction, which decides the way the swept faces look.
Profile2D RectProfile(float centreX, float width, float bottom, float top) {
    const float l = centreX - 0.5f * width;
    const float r = centreX + 0.5f * width;
    return Profile2D{{{l, bottom}, {r, bottom}, {r, top}, {l, top}}, true, true};
}

} // namespace

namespace {

enum class RailParts { Heads, WebsAndFeet, All };

// The three rectangles share their edge heights, so no gap opens between them: head 0 to -0.05,
// web -0.05 to -0.138, foot -0.138 to -0.16. Each rail is centred on half the gauge, x = ±0.75 for
// 1.5.
MeshData RailsOf(const std::vector<glm::vec3>& centreline, float gauge, glm::vec4 colour, RailParts parts) {
    using Rail = TrackSize; // not T: a unity build shares this namespace with the tunnels'
    MeshData mesh;
    for (float side : {-1.0f, 1.0f}) {
        const float x = side * 0.5f * gauge;
        const float footTop = -Rail::kRailHeight + Rail::kRailFootDepth;
        const float headBottom = -Rail::kRailHeadDepth;
        if (parts != RailParts::WebsAndFeet) {
            mesh.Append(
                ExtrudeAlong(centreline, RectProfile(x, Rail::kRailHeadWidth, headBottom, 0.0f), colour));
        }
        if (parts != RailParts::Heads) {
            mesh.Append(
                ExtrudeAlong(centreline, RectProfile(x, Rail::kRailWebWidth, footTop, headBottom), colour));
            mesh.Append(ExtrudeAlong(
                centreline, RectProfile(x, Rail::kRailFootWidth, -Rail::kRailHeight, footTop), colour));
        }
    }
    return mesh;
}

} // namespace

MeshData Rails(const std::vector<glm::vec3>& centreline, float gauge, glm::vec4 colour) {
    return RailsOf(centreline, gauge, colour, RailParts::All);
}

// A path of 10 m with 0.65 m spacing gives floor(15.38) = 15. Zero or negative input gives no
// sleepers, which also keeps the division from dividing by zero.
int SleeperCount(float pathLength, float spacing) {
    if (spacing <= 0.0f || pathLength <= 0.0f) {
        return 0;
    }
    // A hair of tolerance so a path of exactly n spacings gets its n-th sleeper despite rounding.
    return static_cast<int>(std::floor(pathLength / spacing + 1e-4f));
}

namespace {

// The top touches the rail feet at -0.16 and the bottom lies at -0.32. With the ballast top at
// -0.26, the lowest 0.06 m is buried.
MeshData SleeperBox(float length, glm::vec4 colour) {
    const float bottom = -TrackSize::kRailHeight - TrackSize::kSleeperHeight;
    const float halfWidth = 0.5f * TrackSize::kSleeperWidth;
    return BoxBetween(glm::vec3(-0.5f * length, bottom, -halfWidth),
                      glm::vec3(0.5f * length, -TrackSize::kRailHeight, halfWidth), colour);
}

} // namespace

MeshData Sleepers(const std::vector<glm::vec3>& centreline, float spacing, float length, glm::vec4 colour) {
    MeshData mesh;
    const int count = SleeperCount(PathLength(centreline), spacing);
    const MeshData sleeper = SleeperBox(length, colour);
    PathCursor cursor(centreline);
    for (int i = 0; i < count; ++i) {
        // The half step puts a sleeper in the middle of its spacing: 0.325, 0.975 and so on for
        // 0.65.
        const float s = (static_cast<float>(i) + 0.5f) * spacing;
        mesh.Append(sleeper, FrameTransform(cursor.At(s)));
    }
    return mesh;
}

MeshData Ballast(const std::vector<glm::vec3>& centreline, glm::vec4 colour) {
    using T = TrackSize;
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

// Cuts fall only on given points, so a stretch may be longer than asked. With points 10 m apart
// and a chunk length of 25, a 70 m line is cut at 30 and 60 and ends with a 10 m stretch.
std::vector<TrackChunk> TrackChunks(const std::vector<glm::vec3>& centreline, float chunkLength, float gauge,
                                    float spacing) {
    std::vector<TrackChunk> chunks;
    if (centreline.size() < 2) {
        return chunks;
    }
    // Where each chunk ends along the line, and the points it runs through.
    std::vector<float> ends;
    std::vector<std::vector<glm::vec3>> lines;
    std::vector<glm::vec3> line{centreline.front()};
    float walked = 0.0f;
    float chunkStart = 0.0f;
    for (std::size_t i = 1; i < centreline.size(); ++i) {
        walked += glm::distance(centreline[i - 1], centreline[i]);
        line.push_back(centreline[i]);
        const bool last = i + 1 == centreline.size();
        if (last || walked - chunkStart >= chunkLength) {
            ends.push_back(walked);
            lines.push_back(std::move(line));
            // The next stretch starts on the point where this one ended, so the swept beds and
            // rails meet without a gap.
            line = {centreline[i]};
            chunkStart = walked;
        }
    }
    chunks.resize(lines.size());
    for (std::size_t c = 0; c < lines.size(); ++c) {
        chunks[c].bed = Ballast(lines[c]);
        chunks[c].bed.Append(RailsOf(lines[c], gauge, kSteelColour, RailParts::Heads));
        chunks[c].detail = RailsOf(lines[c], gauge, kSteelColour, RailParts::WebsAndFeet);
    }
    // By now the walked distance is the whole line's length. Counting sleepers per stretch instead
    // would restart the spacing at each cut.
    const int count = SleeperCount(walked, spacing);
    const MeshData sleeper = SleeperBox(TrackSize::kSleeperLength, kSleeperColour);
    PathCursor cursor(centreline);
    std::size_t c = 0;
    for (int i = 0; i < count; ++i) {
        const float s = (static_cast<float>(i) + 0.5f) * spacing;
        // Sleeper distances only grow, so the chunk index moves forward only. A sleeper exactly on
        // a cut goes to the later stretch, and the first test keeps the index on the last one.
        while (c + 1 < ends.size() && s >= ends[c]) {
            ++c;
        }
        chunks[c].detail.Append(sleeper, FrameTransform(cursor.At(s)));
    }
    return chunks;
}

} // namespace models
