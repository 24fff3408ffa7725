/*
 * Makes trees, rocks, cacti, buildings and hills from a seed, and picks places for some of them
 * beside a track. A builder creates its own generator from the seed and a salt, then draws sizes,
 * colours and counts from it in a fixed order, so adding, removing or moving a draw changes what
 * existing seeds produce. Scattering builds no meshes: it returns a kind, a seed and a transform
 * for each item, from which the mesh can be made later.
 */
#include "world/models/scenery.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/meshes/mesh_builder.h"
#include "engine/render/meshes/parts.h"
#include "engine/render/meshes/path.h"
#include "engine/render/meshes/primitives.h"
#include "engine/render/meshes/rng.h"
#include "world/models/track.h"

namespace models {

using engine::MeshData;
using namespace engine::meshes;

namespace {

const glm::vec4 kBark{0.35f, 0.25f, 0.16f, 1.0f};
const glm::vec4 kWindow{0.2f, 0.27f, 0.35f, 1.0f};

glm::vec4 Vary(Rng& rng, glm::vec4 colour, float amount) {
    return Shade(colour, 1.0f + rng.Range(-amount, amount));
}

// Mixes the seed so neighbouring seeds give unrelated shapes.
Rng SeededRng(std::uint32_t seed, std::uint64_t salt) {
    // The seed is widened before the multiplication so the product keeps its upper bits. The salt
    // gives each builder its own sequence: a rock and a cactus with the same seed do not share
    // their draws.
    Rng rng(static_cast<std::uint64_t>(seed) * 0x100000001B3ull ^ salt);
    rng.Next();
    return rng;
}

} // namespace

namespace {

// The kind is drawn even when it is forced, so a forced tree keeps the proportions its seed gives.
MeshData TreeOf(std::uint32_t seed, int forcePine) {
    Rng rng = SeededRng(seed, 0x7EEull);
    MeshData mesh;
    const bool drawn = rng.Chance(0.5f);
    // A negative `forcePine` leaves the choice to the seed, 1 forces a pine, and 0 forces a
    // broad-leaf tree.
    const bool pine = forcePine < 0 ? drawn : forcePine == 1;
    const float height = rng.Range(5.0f, 14.0f);
    if (pine) {
        const float trunk = 0.25f * height;
        AddAt(mesh, Cylinder(0.04f * height, trunk, 6, Axis::Y, kBark), {0, 0.5f * trunk, 0});
        const glm::vec4 needles = Vary(rng, glm::vec4(0.13f, 0.33f, 0.18f, 1.0f), 0.2f);
        const int tiers = 2 + rng.Below(2);
        const float crown = height - 0.6f * trunk;
        for (int i = 0; i < tiers; ++i) {
            const float f = static_cast<float>(i) / static_cast<float>(tiers);
            // Cones start at rising bases but share one tip at `height`. For a height of 10 and
            // two tiers, the bases are 1.5 and 4.475 and the radii 3.0 and 2.175. The lower cone
            // has narrowed to about 1.95 where the upper one starts, so the upper rim juts out and
            // shows as a separate tier.
            const float base = 0.6f * trunk + crown * f * 0.7f;
            const float radius = 0.3f * height * (1.0f - 0.55f * f);
            AddAt(mesh, Cone(radius, height - base, 7, Shade(needles, 1.0f + 0.08f * static_cast<float>(i))),
                  {0, base, 0});
        }
    } else {
        const float trunk = 0.4f * height;
        AddAt(mesh, TaperedCylinder(0.06f * height, 0.04f * height, trunk, 6, Axis::Y, kBark),
              {0, 0.5f * trunk, 0});
        const glm::vec4 leaves = Vary(rng, glm::vec4(0.25f, 0.45f, 0.15f, 1.0f), 0.25f);
        const float crown = 0.32f * height;
        // The sphere's top is at `height` and its bottom at 0.36 of it, below the trunk's top at
        // 0.4, so the trunk ends inside the crown.
        AddAt(mesh, Sphere(crown, 4, 7, leaves), {0, height - crown, 0});
        const int lumps = 2 + rng.Below(3);
        for (int i = 0; i < lumps; ++i) {
            const float a = rng.Range(0.0f, glm::two_pi<float>());
            const float r = crown * rng.Range(0.45f, 0.7f);
            // A lump's centre is at least 0.9 crown radii below the top and its radius at most
            // 0.7, so lumps never raise the tree above `height`.
            const glm::vec3 at(std::cos(a) * crown * 0.6f, height - crown * rng.Range(0.9f, 1.4f),
                               std::sin(a) * crown * 0.6f);
            AddAt(mesh, Sphere(r, 4, 6, Shade(leaves, rng.Range(0.85f, 1.1f))), at);
        }
    }
    return mesh;
}

} // namespace

MeshData Tree(std::uint32_t seed) {
    return TreeOf(seed, -1);
}

MeshData Pine(std::uint32_t seed) {
    return TreeOf(seed, 1);
}

MeshData Broadleaf(std::uint32_t seed) {
    return TreeOf(seed, 0);
}

MeshData Rock(std::uint32_t seed) {
    Rng rng = SeededRng(seed, 0x60CCull);
    MeshData mesh;
    const glm::vec4 stone = Vary(rng, glm::vec4(0.52f, 0.5f, 0.47f, 1.0f), 0.15f);
    const float size = rng.Range(1.5f, 5.0f);
    const int lumps = 2 + rng.Below(3);
    for (int i = 0; i < lumps; ++i) {
        const float r = size * rng.Range(0.5f, 1.0f);
        MeshData lump = Sphere(r, 4, 6, Shade(stone, rng.Range(0.85f, 1.1f)));
        // Squashed and sunk into the ground: a boulder, not a ball.
        for (auto& v : lump.vertices) {
            // With the 0.1 * r lift below, a lump of radius 3 runs from y = -1.5 to 2.1.
            v.position.y *= 0.6f;
        }
        // The braces matter: a braced list is evaluated left to right, so the X draw comes before
        // the Z draw on every compiler. Plain function arguments have no such order, and the same
        // seed could give different rocks.
        AddAt(mesh, lump, {rng.Range(-0.6f, 0.6f) * size, 0.1f * r, rng.Range(-0.6f, 0.6f) * size});
    }
    return mesh;
}

MeshData Cactus(std::uint32_t seed) {
    Rng rng = SeededRng(seed, 0xCAC7ull);
    MeshData mesh;
    const glm::vec4 green = Vary(rng, glm::vec4(0.3f, 0.5f, 0.25f, 1.0f), 0.15f);
    const float height = rng.Range(3.0f, 7.0f);
    const float radius = 0.06f * height + 0.15f;
    AddAt(mesh, Cylinder(radius, height, 7, Axis::Y, green), {0, 0.5f * height, 0});
    AddAt(mesh, Sphere(radius, 3, 7, green), {0, height, 0});
    const int arms = 1 + rng.Below(2);
    for (int i = 0; i < arms; ++i) {
        // The first arm goes to +X and the second to -X, so two arms cannot overlap.
        const float side = i == 0 ? 1.0f : -1.0f;
        const float at = height * rng.Range(0.35f, 0.6f);
        const float up = height * rng.Range(0.2f, 0.35f);
        const float out = radius * 2.6f;
        AddAt(mesh, Cylinder(0.7f * radius, out, 6, Axis::X, green), {side * 0.5f * out, at, 0});
        AddAt(mesh, Cylinder(0.7f * radius, up, 6, Axis::Y, green), {side * out, at + 0.5f * up, 0});
        AddAt(mesh, Sphere(0.7f * radius, 3, 6, green), {side * out, at + up, 0});
    }
    return mesh;
}

MeshData Building(std::uint32_t seed) {
    Rng rng = SeededRng(seed, 0xB11Dull);
    static const glm::vec4 walls[] = {{0.85f, 0.8f, 0.7f, 1},
                                      {0.7f, 0.45f, 0.35f, 1},
                                      {0.9f, 0.9f, 0.88f, 1},
                                      {0.6f, 0.62f, 0.6f, 1},
                                      {0.8f, 0.7f, 0.5f, 1}};
    static const glm::vec4 roofs[] = {{0.5f, 0.2f, 0.15f, 1}, {0.3f, 0.3f, 0.32f, 1}, {0.25f, 0.3f, 0.4f, 1}};
    const glm::vec4 wall = walls[rng.Below(5)];
    const glm::vec4 roof = roofs[rng.Below(3)];
    const int style = rng.Below(3); // house, flats, shed
    const float width = style == 1 ? rng.Range(10.0f, 16.0f) : rng.Range(6.0f, 10.0f);
    const float depth = style == 1 ? rng.Range(8.0f, 12.0f) : rng.Range(5.0f, 8.0f);
    // Flats get 3 to 6 floors, a house 1 or 2, and a shed 1 without using a draw.
    const int floors = style == 1 ? 3 + rng.Below(4) : (style == 0 ? 1 + rng.Below(2) : 1);
    const float floorHeight = style == 2 ? 4.5f : 3.0f;
    const float height = floorHeight * static_cast<float>(floors);
    MeshData mesh;
    const float hx = 0.5f * width;
    const float hz = 0.5f * depth;
    AddBox(mesh, {-hx, 0.0f, -hz}, {hx, height, hz}, wall);
    if (style == 1) {
        AddBox(mesh, {-hx - 0.2f, height, -hz - 0.2f}, {hx + 0.2f, height + 0.3f, hz + 0.2f}, roof);
    } else {
        AddAt(mesh, Prism({{-hx - 0.3f, 0.0f}, {hx + 0.3f, 0.0f}, {0.0f, 0.35f * width}}, depth + 0.6f, roof),
              {0, height, 0});
    }
    // Windows on the long faces, floor by floor; the shed gets a big door instead.
    const float proud = 0.01f;
    // One column per full 2.5 of width, each centred in an equal share: a width of 10 gives 4
    // columns at x = -3.75, -1.25, 1.25 and 3.75.
    const int columns = std::max(1, static_cast<int>(width / 2.5f));
    for (int f = 0; f < (style == 2 ? 0 : floors); ++f) {
        for (int c = 0; c < columns; ++c) {
            const float x = -hx + width * (static_cast<float>(c) + 0.5f) / static_cast<float>(columns);
            const float y0 = floorHeight * static_cast<float>(f) + 0.9f;
            for (float side : {-1.0f, 1.0f}) {
                const float z = side * hz;
                AddBox(mesh, {x - 0.5f, y0, std::min(z, z + side * proud)},
                       {x + 0.5f, y0 + 1.3f, std::max(z, z + side * proud)}, kWindow);
            }
        }
    }
    if (style == 2) {
        AddBox(mesh, {-0.3f * width, 0.0f, hz}, {0.3f * width, 3.5f, hz + proud}, Shade(wall, 0.6f));
    } else {
        // The door stands one step further out than the windows. With an odd number of columns,
        // such as 3 for a width of 8, a ground-floor window is centred at x = 0 behind it, and
        // equal depths would make the two flicker.
        AddBox(mesh, {-0.5f, 0.0f, hz + proud}, {0.5f, 2.1f, hz + 2.0f * proud}, Shade(roof, 0.7f));
    }
    return mesh;
}

MeshData Hill(std::uint32_t seed) {
    Rng rng = SeededRng(seed, 0x4177ull);
    const float radius = rng.Range(20.0f, 45.0f);
    const float height = rng.Range(0.2f, 0.45f) * radius;
    const int rings = 6;
    const int segments = 14;
    // Each spoke gets its own wobble so the mound is not a perfect dome.
    std::vector<float> wobble(segments);
    for (float& w : wobble) {
        w = rng.Range(0.8f, 1.15f);
    }
    const glm::vec4 grass = Vary(rng, glm::vec4(0.32f, 0.5f, 0.22f, 1.0f), 0.15f);
    // Ring 0 is the summit and ring 6 the rim. The summit skips the wobble, because every spoke
    // meets there and must agree on one height. Taking `seg` modulo `segments` makes the last
    // column reuse spoke 0 exactly, which closes the mound without a crack.
    auto point = [&](int ring, int seg) {
        const float f = static_cast<float>(ring) / static_cast<float>(rings);
        const float a =
            glm::two_pi<float>() * static_cast<float>(seg % segments) / static_cast<float>(segments);
        const float r = radius * f * wobble[static_cast<std::size_t>(seg % segments)];
        const float y =
            height * (1.0f - f * f) *
            (ring == 0 ? 1.0f : glm::mix(1.0f, wobble[static_cast<std::size_t>(seg % segments)], 0.5f));
        return glm::vec3(r * std::cos(a), ring == rings ? 0.0f : y, r * std::sin(a));
    };
    MeshBuilder b(grass);
    // A reference point under the whole surface: facing away from it turns every triangle up and
    // outwards, whatever order its corners are given in.
    const glm::vec3 below(0.0f, -radius, 0.0f);
    for (int ring = 0; ring < rings; ++ring) {
        for (int seg = 0; seg < segments; ++seg) {
            // Triangles, not quads: the wobbled surface is not planar across a quad.
            b.SetColour(Shade(grass, 1.0f + 0.05f * static_cast<float>((ring + seg) % 3)));
            const glm::vec3 p00 = point(ring, seg);
            const glm::vec3 p01 = point(ring, seg + 1);
            const glm::vec3 p10 = point(ring + 1, seg);
            const glm::vec3 p11 = point(ring + 1, seg + 1);
            const glm::vec3 t0[3] = {p00, p10, p11};
            const glm::vec3 t1[3] = {p00, p11, p01};
            b.AddPolygonFacingAway(t0, below);
            b.AddPolygonFacingAway(t1, below);
        }
    }
    return b.Take();
}

// These figures must cover the largest mesh the builders can make. A tree of 14 reaches 1.3 crown
// radii, about 5.8; the biggest flats have a roof corner at about 10.3; a hill of radius 45 with a
// wobble of 1.15 reaches 51.75. Raise them if those ranges grow, or scattered items may come
// closer to the track than the clearance.
float SceneryRadius(SceneryKind kind) {
    switch (kind) {
    case SceneryKind::Tree:
        return 6.0f;
    case SceneryKind::Building:
        return 11.0f;
    case SceneryKind::Hill:
        return 52.0f;
    }
    return 0.0f;
}

std::vector<SceneryItem> ScatterScenery(const std::vector<glm::vec3>& centreline, std::uint32_t seed,
                                        float density, const ScatterOptions& options) {
    std::vector<SceneryItem> items;
    const float length = PathLength(centreline);
    if (length <= 0.0f || density <= 0.0f) {
        return items;
    }
    Rng rng = SeededRng(seed, 0x5CA7ull);
    // Rounded to the nearest whole item: 250 m at a density of 3 gives 7.5, so 8, while 10 m at 4
    // gives 0.4, so none.
    const int count = static_cast<int>(std::round(length * density / 100.0f));
    // Some candidates land too near another stretch of a winding track and are dropped; a few
    // tries each keep the density close to what was asked for.
    constexpr int kTries = 4;
    for (int i = 0; i < count; ++i) {
        for (int attempt = 0; attempt < kTries; ++attempt) {
            const float pick = rng.Unit();
            const SceneryKind kind =
                pick < 0.7f ? SceneryKind::Tree : (pick < 0.9f ? SceneryKind::Building : SceneryKind::Hill);
            const float reach = SceneryRadius(kind);
            const PathPoint at = PointAtDistance(centreline, rng.Range(0.0f, length));
            const float side = rng.Chance(0.5f) ? 1.0f : -1.0f;
            const float offset = options.clearance + reach + rng.Range(0.0f, options.bandWidth);
            glm::vec3 position = at.position + at.side * side * offset;
            const float yaw = rng.Range(0.0f, glm::two_pi<float>());
            // The yaw and seed are drawn before the distance test, so a rejected try makes the
            // same draws as an accepted one.
            const auto itemSeed = static_cast<std::uint32_t>(rng.Next());
            // The offset clears only the stretch the item was placed from; this tests the whole
            // path. After four failed tries the item is dropped, so the result can hold fewer than
            // `count` items.
            if (HorizontalDistanceToPath(centreline, position) < options.clearance + reach) {
                continue;
            }
            position.y = at.position.y + TrackSize::kGround;
            glm::mat4 m = glm::translate(glm::mat4(1.0f), position);
            // Translation first, then rotation on its right: the model turns about its own origin
            // and is then moved into place.
            m = glm::rotate(m, yaw, glm::vec3(0, 1, 0));
            items.push_back(SceneryItem{kind, itemSeed, m});
            break;
        }
    }
    return items;
}

} // namespace models
