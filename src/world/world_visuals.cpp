/*
 * Builds the drawn side of the line by hanging MeshRenderers on the objects it is given or on
 * children it makes under them. Meshes that repeat come from Cached under a string key, while
 * meshes shaped for one place, such as track stretches, platform slabs and ground, are built anew
 * and wrapped by Share. Section scenery and race landscapes both take a line of points, lay Ground
 * under it and turn the output of models::ScatterScenery into objects, with the seed fixing the
 * layout. RaceLandscapes runs RaceLandscape once for each landscape record, and MenuBackdrop runs
 * it once along a straight line. Landscapes and weather are left inactive, so the caller has to
 * activate them.
 */
#include "world/world_visuals.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/expect.h"
#include "engine/physics/rail_piece.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/meshes/primitives.h"
#include "world/light_map_script.h"
#include "world/models/digits.h"
#include "world/models/lineside.h"
#include "world/models/people_and_vehicles.h"
#include "world/models/scenery.h"
#include "world/models/structures.h"
#include "world/models/track.h"
#include "world/models/trains.h"
#include "world/track_changer_indicator.h"
#include "world/weather_effect.h"

namespace WorldVisuals {

namespace {

using MeshPtr = std::shared_ptr<const engine::MeshData>;

// A stretch of track long enough that a piece is a handful of draws, short enough that the
// frustum drops most of what is behind the camera.
constexpr float kTrackChunkLength = 40.0f;
// Beyond this a sleeper or a rail's web is a pixel or two at 1080 lines: the ballast and the rail
// heads carry the line on.
constexpr float kTrackDetailDistance = 220.0f;

// Takes the mesh by value so callers can move theirs in without copying the vertices. The result
// is const because several renderers may hold the same mesh.
MeshPtr Share(engine::MeshData mesh) {
    return std::make_shared<const engine::MeshData>(std::move(mesh));
}

/// Meshes that many objects share are built once per process.
template <typename Build> MeshPtr Cached(const std::string& key, Build&& build) {
    // On a hit `build` is not run, so everything that changes the shape has to be part of `key`.
    // The map is a static of this template instantiation: each lambda type has its own, and equal
    // keys from two call sites do not meet. Entries are not removed, so a cached mesh lives until
    // the program ends.
    static std::map<std::string, MeshPtr> cache;
    auto it = cache.find(key);
    if (it == cache.end()) {
        it = cache.emplace(key, Share(build())).first;
    }
    return it->second;
}

// The default cull distance of 900 serves callers that name none, such as the arrows, boards and
// platforms. Small things pass less (400 for a passenger) and large ones more (1500 for a hill).
engine::MeshRenderer* Attach(engine::GameObject& o, MeshPtr mesh, glm::vec4 tint = glm::vec4(1.0f),
                             float cull = 900.0f) {
    engine::Material material;
    material.color = tint;
    auto* r = o.AddComponent<engine::MeshRenderer>(std::move(mesh), material);
    r->cullDistance = cull;
    return r;
}

// `local` and `euler` (degrees) are relative to `parent`, so the child follows wherever the parent
// is placed. Code that has world coordinates uses SetPosition and SetRotation instead.
engine::GameObject* Child(engine::Engine& engine, engine::GameObject& parent, const std::string& name,
                          glm::vec3 local, glm::vec3 euler = glm::vec3(0.0f)) {
    engine::GameObject* o = engine.CreateObject(name, &parent.transform());
    o->transform().localPosition = local;
    o->transform().SetLocalEulerAngles(euler);
    return o;
}

} // namespace

void Track(engine::Engine& engine, engine::GameObject& piece) {
    auto* rail = piece.GetComponent<engine::RailPiece>();
    if (!engine::Expect(rail, "game", "track piece '" + piece.name + "' has no rail to draw")) {
        return;
    }
    // Sample the centreline in the piece's own space so the mesh follows its object.
    const glm::mat4 toLocal = piece.transform().worldToLocalMatrix();
    // A curve is followed every 4 m; a straight needs no points between its stretches' ends.
    const float step = rail->kind == engine::RailKind::Arc ? 4.0f : kTrackChunkLength;
    // One point more than the number of steps, and at least two, so that the division by samples -
    // 1 below also holds for a rail of zero length. An arc of 30 m gives ceil(7.5) + 1 = 9 points,
    // 3.75 m apart; a straight of 100 m gives ceil(2.5) + 1 = 4 points, about 33 m apart.
    const int samples = std::max(2, static_cast<int>(std::ceil(rail->length / step)) + 1);
    std::vector<glm::vec3> line;
    line.reserve(static_cast<size_t>(samples));
    for (int i = 0; i < samples; ++i) {
        const float s = rail->length * static_cast<float>(i) / static_cast<float>(samples - 1);
        // The fourth component of 1 makes the matrix apply its translation as well as its
        // rotation; with 0 the line would keep the piece's world offset.
        line.push_back(glm::vec3(toLocal * glm::vec4(rail->PoseAt(s).position, 1.0f)));
    }
    // In stretches, each its own object: a long piece drawn whole would shade every vertex of its
    // rails and sleepers behind the camera too, and the detail, most of the triangles, is drawn
    // only as far as it can be made out.
    int index = 0;
    // The chunk is bound as a non-const reference so its two meshes can be moved out instead of
    // copied; it is empty of them afterwards.
    for (models::TrackChunk& chunk : models::TrackChunks(line, kTrackChunkLength)) {
        engine::GameObject* stretch =
            engine.CreateObject("TrackStretch-" + std::to_string(index++), &piece.transform());
        // Bed and detail are separate renderers on one object because each renderer has a single
        // cull distance: the bed is kept to 1200, the detail only to kTrackDetailDistance.
        Attach(*stretch, Share(std::move(chunk.bed)), glm::vec4(1.0f), 1200.0f);
        Attach(*stretch, Share(std::move(chunk.detail)), glm::vec4(1.0f), kTrackDetailDistance);
    }
}

void SwitchArrows(engine::Engine& engine, engine::GameObject& entry, TrackChangerIndicator& indicator) {
    // Yaw of each arrow, by the same index as _PathIndicator and the two material arrays: 0 points
    // straight on, 1 and 2 are turned 35 degrees to either side.
    static const glm::vec3 kEuler[3] = {{0, 0, 0}, {0, -35, 0}, {0, 35, 0}};
    const MeshPtr arrow = Cached("arrow", [] {
        // The outline runs counter-clockwise from the shaft's lower left corner: a shaft 1 wide up
        // to 0.3, then a head 2 wide that narrows to its tip at 1.3.
        return engine::meshes::Prism({{-0.5f, -1.0f},
                                      {0.5f, -1.0f},
                                      {0.5f, 0.3f},
                                      {1.0f, 0.3f},
                                      {0.0f, 1.3f},
                                      {-1.0f, 0.3f},
                                      {-0.5f, 0.3f}},
                                     0.15f, glm::vec4(1.0f));
    });
    // All three arrows stand at the same spot, 4.2 above the entry, and differ only in yaw.
    for (int i = 0; i < 3; ++i) {
        engine::GameObject* a = Child(engine, entry, "Arrow-" + std::to_string(i),
                                      {0.0f, 4.2f + 0.0f * static_cast<float>(i), 0.0f}, kEuler[i]);
        engine::MeshRenderer* r = Attach(*a, arrow);
        indicator._PathIndicator[static_cast<size_t>(i)] = a;
        // This loop only fills in the indicator's red and green materials. The renderer itself
        // still has the white material from Attach, so a colour shows only once one of these is
        // put on it.
        indicator._RedMaterial[static_cast<size_t>(i)].color = {0.85f, 0.1f, 0.1f, 1.0f};
        indicator._GreenMaterial[static_cast<size_t>(i)].color = {0.2f, 1.0f, 0.3f, 1.0f};
        indicator._GreenMaterial[static_cast<size_t>(i)].emissive = {0.2f, 1.0f, 0.3f};
        indicator._GreenMaterial[static_cast<size_t>(i)].emissiveStrength = 0.8f;
        r->SetEnabled(i == 0); // the straight arrow always shows; the branch lights on start
    }
}

void SpeedBoard(engine::Engine& engine, engine::GameObject& volume, TriggerTextureChanges& board, int limit) {
    engine::GameObject* post = Child(engine, volume, "SpeedBoard", {3.2f, 0.0f, 0.0f});
    // The limit is in the key, so two boards for 30 share a mesh while a board for 50 gets its
    // own.
    Attach(*post,
           Cached("board" + std::to_string(limit), [limit] { return models::SpeedBoardWithLimit(limit); }));
    // Known limits have their own face; the rest show the plain board.
    for (size_t i = 0; i < board._textueres.size(); ++i) {
        board._textueres[i].color = glm::vec4(1.0f);
    }
    board._tex.color = glm::vec4(0.95f, 0.9f, 0.75f, 1.0f);
}

void Obstacle(engine::Engine& engine, engine::GameObject& obstacle) {
    models::TrainLook look;
    look.kind = models::TrainKind::Freight;
    look.body = {0.45f, 0.32f, 0.22f, 1.0f};
    look.length = 14.0f;
    engine::GameObject* body = Child(engine, obstacle, "WagonBody", {0.0f, 0.0f, 0.0f});
    // The key is a constant because `look` is the same for each obstacle. If the look ever varies,
    // the key has to vary with it, or later wagons would get the first one's mesh.
    Attach(*body, Cached("parkedWagon", [look] { return models::Carriage(look); }));
    // BufferStop places its object in world space, so the pose is made from the obstacle's world
    // position and rotation, 9 units along its forward direction.
    BufferStop(engine, obstacle.transform(),
               {obstacle.transform().position() + obstacle.transform().forward() * 9.0f,
                obstacle.transform().forward(), glm::vec3(0, 1, 0), obstacle.transform().rotation()});
}

void Platform(engine::Engine& engine, engine::GameObject& platform, float length, bool left,
              const std::string& /*name*/) {
    // Mirrors the whole station about the track: left puts everything at negative local x, right
    // at positive x. The yaws below change with it, so that shelter and building are turned to
    // suit their side.
    const float side = left ? -1.0f : 1.0f;
    engine::GameObject* slab = Child(engine, platform, "PlatformSlab", {side * 4.6f, 0.0f, 0.0f});
    // Built anew for each platform because `length` varies. The 0.9 passed here is also the
    // shelter's height below, so the two have to change together for the shelter to stand on the
    // slab.
    Attach(*slab, Share(models::Platform(length, 5.0f, 0.9f)));
    engine::GameObject* shelter =
        Child(engine, platform, "Shelter", {side * 6.0f, 0.9f, length * 0.15f}, {0, left ? 0.0f : 180.0f, 0});
    Attach(*shelter, Cached("shelter", [] { return models::Shelter(); }));
    // Shelter and building are offset along the platform in proportion to its length: for a length
    // of 100 the shelter is at z = 15 and the building at z = -10.
    engine::GameObject* house = Child(engine, platform, "StationBuilding",
                                      {side * 14.0f, 0.0f, -length * 0.1f}, {0, left ? 90.0f : -90.0f, 0});
    Attach(*house, Cached("stationBuilding", [] { return models::StationBuilding(); }));
}

void Passenger(engine::Engine& /*engine*/, engine::GameObject& passenger, int variant) {
    static const glm::vec4 kShirts[] = {
        {0.8f, 0.2f, 0.2f, 1}, {0.2f, 0.4f, 0.8f, 1}, {0.9f, 0.8f, 0.2f, 1}, {0.3f, 0.7f, 0.4f, 1}};
    static const glm::vec4 kTrousers[] = {{0.2f, 0.2f, 0.3f, 1}, {0.35f, 0.3f, 0.25f, 1}};
    // `variant` must not be negative, since both remainders index arrays. Because 4 is a multiple
    // of 2, the shirt decides the trousers: variants 0 to 3 give pairs 0-0, 1-1, 2-0 and 3-1, and
    // variant 5 repeats 1-1, so there are four outfits in all.
    const int s = variant % 4;
    const int t = variant % 2;
    Attach(passenger,
           Cached("passenger" + std::to_string(s) + std::to_string(t),
                  [s, t] { return models::Passenger(kShirts[s], kTrousers[t]); }),
           glm::vec4(1.0f), 400.0f);
}

namespace {

/// Fields and meadows under a section: a grid aligned to the world, its colours picked by each
/// corner's world position, so where two sections' grounds overlap they are the same surface and
/// show no seams or flicker.
engine::MeshData Ground(const std::vector<glm::vec3>& line, const std::vector<glm::vec4>& palette) {
    constexpr float kTile = 90.0f;
    constexpr float kMargin = 1300.0f; // past the fog's end, so the edge is never seen
    // Starts inside out so the first point sets both bounds. With an empty line `lo` stays above
    // `hi`, the loops below do not run and the mesh comes back empty.
    glm::vec3 lo(1e9f);
    glm::vec3 hi(-1e9f);
    for (const glm::vec3& p : line) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // The whole grid is flat, at a height taken from the lowest point of the line, so a line that
    // climbs rises away from it.
    const float y = lo.y + models::TrackSize::kGround - 0.04f;
    // Bounds are whole tile numbers counted from the world origin, not from the line, which is
    // what makes neighbouring grids share corners. Floor and ceil round outwards on both sides of
    // zero: a line at x = 0 gives -1300 / 90 = -14.4, so x0 = -15, and likewise x1 = 15, which
    // makes 31 columns from -1350 to 1350.
    const int x0 = static_cast<int>(std::floor((lo.x - kMargin) / kTile));
    const int x1 = static_cast<int>(std::ceil((hi.x + kMargin) / kTile));
    const int z0 = static_cast<int>(std::floor((lo.z - kMargin) / kTile));
    const int z1 = static_cast<int>(std::ceil((hi.z + kMargin) / kTile));
    engine::MeshData mesh;
    const int columns = x1 - x0 + 1;
    for (int z = z0; z <= z1; ++z) {
        for (int x = x0; x <= x1; ++x) {
            const auto h =
                static_cast<std::uint32_t>(x * 73856093) ^ static_cast<std::uint32_t>(z * 19349663);
            engine::Vertex v;
            v.position = {static_cast<float>(x) * kTile, y, static_cast<float>(z) * kTile};
            v.normal = {0.0f, 1.0f, 0.0f};
            // The palette must not be empty, because its size is the divisor. The shift mixes
            // higher bits of the hash into the low ones before the remainder is taken.
            v.color = palette[(h ^ (h >> 13)) % palette.size()];
            mesh.vertices.push_back(v);
        }
    }
    for (int z = 0; z < z1 - z0; ++z) {
        for (int x = 0; x < x1 - x0; ++x) {
            // Corners were pushed row by row, so the next row is `columns` further on. With 31
            // columns, the tile at x = 2, z = 1 has a = 33, b = 34, c = 64 and d = 65.
            const auto a = static_cast<std::uint32_t>(z * columns + x);
            const auto b = a + 1;
            const auto c = a + static_cast<std::uint32_t>(columns);
            const auto d = c + 1;
            // Counter-clockwise seen from above.
            for (std::uint32_t i : {a, c, b, b, c, d}) {
                mesh.indices.push_back(i);
            }
        }
    }
    return mesh;
}

const std::vector<glm::vec4>& Greens() {
    static const std::vector<glm::vec4> kGreens = {{0.36f, 0.55f, 0.24f, 1.0f}, {0.42f, 0.6f, 0.27f, 1.0f},
                                                   {0.32f, 0.5f, 0.22f, 1.0f},  {0.5f, 0.6f, 0.3f, 1.0f},
                                                   {0.39f, 0.57f, 0.25f, 1.0f}, {0.58f, 0.6f, 0.34f, 1.0f}};
    return kGreens;
}

} // namespace

void Scenery(engine::Engine& engine, engine::Transform& sectionRoot,
             const std::vector<TrackBuilder::RouteStretch>& route, double length, const std::string& style,
             int seed) {
    if (route.empty()) {
        return;
    }
    std::vector<glm::vec3> line;
    // A point every 10 m from the start; a remainder at the end gets none, so a length of 95 stops
    // at 90.
    for (double d = 0.0; d <= length; d += 10.0) {
        line.push_back(TrackBuilder::PoseAlongRoute(route, d).position);
    }
    const float density = style == "river" ? 5.0f : 7.0f;
    models::ScatterOptions options;
    options.clearance = 12.0f; // platforms and stations stand within the first few metres
    // Depends on nothing but `seed`, so a section is scattered alike each time. RaceLandscape uses
    // another factor and offset: seed 2 gives 15855 here and 8203 there.
    const auto items =
        models::ScatterScenery(line, static_cast<std::uint32_t>(seed * 7919 + 17), density, options);
    engine::GameObject* group = engine.CreateObject("Scenery", &sectionRoot);
    // The route's poses, the ground grid and the scattered items are all in world coordinates.
    // Setting the group's world position and rotation to zero and identity cancels whatever
    // placement the section root has.
    group->transform().SetPosition(glm::vec3(0.0f));
    group->transform().SetRotation(glm::quat(1, 0, 0, 0));
    engine::GameObject* ground = engine.CreateObject("Ground", &group->transform());
    Attach(*ground, Share(Ground(line, Greens())), glm::vec4(1.0f), engine::kNoCullDistance);
    int n = 0;
    for (const auto& item : items) {
        engine::GameObject* o = engine.CreateObject("Scenery-" + std::to_string(n++), &group->transform());
        glm::vec3 scale;
        glm::quat rotation;
        glm::vec3 translation = glm::vec3(item.transform[3]);
        rotation = glm::quat_cast(glm::mat3(item.transform));
        // The columns of the matrix carry the scale as their lengths; a column of length 2 means a
        // scale of 2 on that axis.
        scale =
            glm::vec3(glm::length(glm::vec3(item.transform[0])), glm::length(glm::vec3(item.transform[1])),
                      glm::length(glm::vec3(item.transform[2])));
        o->transform().SetPosition(translation);
        // quat_cast expects a pure rotation, so the scale is divided out of the matrix first. This
        // needs a scale other than zero on each axis.
        o->transform().SetRotation(glm::normalize(glm::quat_cast(
            glm::mat3(item.transform) * glm::mat3(glm::scale(glm::mat4(1.0f), 1.0f / scale)))));
        o->transform().localScale = scale;
        const std::uint32_t variant = item.seed % 6; // a handful of shapes per kind keeps the mesh count low
        switch (item.kind) {
        case models::SceneryKind::Tree:
            Attach(*o, Cached("tree" + std::to_string(variant), [variant] { return models::Tree(variant); }),
                   glm::vec4(1.0f), 600.0f);
            break;
        case models::SceneryKind::Building:
            Attach(
                *o,
                Cached("building" + std::to_string(variant), [variant] { return models::Building(variant); }),
                glm::vec4(1.0f), 800.0f);
            break;
        case models::SceneryKind::Hill:
            Attach(*o, Cached("hill" + std::to_string(variant), [variant] { return models::Hill(variant); }),
                   glm::vec4(1.0f), 1500.0f);
            break;
        }
        (void)rotation;
    }
}

namespace {

/// A tree of the landscape's kind.
MeshPtr LandscapeTree(const std::string& kind, std::uint32_t variant) {
    const std::string v = std::to_string(variant);
    if (kind == "pine") {
        return Cached("pine" + v, [variant] { return models::Pine(variant); });
    }
    if (kind == "broadleaf") {
        return Cached("broadleaf" + v, [variant] { return models::Broadleaf(variant); });
    }
    if (kind == "cactus") {
        return Cached("cactus" + v, [variant] { return models::Cactus(variant); });
    }
    // Any other kind, "mixed" among them, gets the general tree.
    return Cached("tree" + v, [variant] { return models::Tree(variant); });
}

void PlaceItem(engine::GameObject& o, const glm::mat4& m, float extraScale) {
    const glm::vec3 scale(glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])),
                          glm::length(glm::vec3(m[2])));
    o.transform().SetPosition(glm::vec3(m[3]));
    o.transform().SetRotation(
        glm::normalize(glm::quat_cast(glm::mat3(m) * glm::mat3(glm::scale(glm::mat4(1.0f), 1.0f / scale)))));
    // `extraScale` changes the size about the item's own origin and leaves its position alone.
    // RaceLandscape has to hand StandsClearOf the same factor, or the check would measure a
    // different size from the one drawn.
    o.transform().localScale = scale * extraScale;
}

/// The point `distance` metres along a polyline, or its end when it is shorter.
glm::vec3 AlongLine(const std::vector<glm::vec3>& line, float distance) {
    // Uses up the distance one segment at a time. With points at 0, 10 and 30 and a distance of
    // 15, the first segment leaves 5, and 5 / 20 = 0.25 of the second lands at 15. Requiring a
    // step above zero keeps repeated points from causing a division by zero.
    for (size_t i = 1; i < line.size(); ++i) {
        const float step = glm::length(line[i] - line[i - 1]);
        if (distance <= step && step > 0.0f) {
            return glm::mix(line[i - 1], line[i], distance / step);
        }
        distance -= step;
    }
    return line.empty() ? glm::vec3(0.0f) : line.back();
}

/// Whether `mesh`, placed by `m`, stays a train's half width and more off every point of `rails`.
bool StandsClearOf(std::span<const glm::vec3> rails, const engine::MeshData& mesh, const glm::mat4& m) {
    if (rails.empty()) {
        return true;
    }
    // Measured in plan only; heights are ignored, so a piece above or below a rail counts as being
    // on it.
    const glm::vec2 centre(m[3].x, m[3].z);
    float reach = 0.0f;
    for (const engine::Vertex& v : mesh.vertices) {
        const glm::vec4 p = m * glm::vec4(v.position, 1.0f);
        reach = std::max(reach, glm::length(glm::vec2(p.x, p.z) - centre));
    }
    // `reach` is the radius of a circle round the item's origin that holds all its vertices, so
    // the answer does not depend on how the item is turned. With a reach of 4, a rail point 6 away
    // rejects the item and one 7 away does not. Only points are tested, not the line between them,
    // so `rails` has to be closely sampled.
    const float keepOff = reach + kRaceLandscapeGauge;
    return std::none_of(rails.begin(), rails.end(), [&](const glm::vec3& r) {
        return glm::length(glm::vec2(r.x, r.z) - centre) < keepOff;
    });
}

} // namespace

ThemesInfo RaceLandscape(engine::Engine& engine, engine::Transform* parent, const LandscapeLook& look,
                         const std::vector<glm::vec3>& centreline, int seed,
                         std::optional<glm::vec3> finishPoint, std::span<const glm::vec3> rails) {
    ThemesInfo info;
    engine::GameObject* root = engine.CreateObject("Landscape-" + look.name, parent);
    // Hidden before anything is added, so the baked light waits for the landscape to be shown.
    root->SetActive(false);
    info.theme = root;
    info.skyBox = look.name;
    engine::GameObject* ground = engine.CreateObject("Ground", &root->transform());
    const std::vector<glm::vec4>& palette = look.ground.empty() ? Greens() : look.ground;
    Attach(*ground, Share(Ground(centreline, palette)), glm::vec4(1.0f), engine::kNoCullDistance);

    models::ScatterOptions options;
    options.clearance = kRaceLandscapeClearance;
    const auto items = models::ScatterScenery(centreline, static_cast<std::uint32_t>(seed * 4099 + 5),
                                              look.density, options);
    // Landscapes with other trees get no green hills; a rock at four times its size takes each
    // hill's place below.
    const bool hills = look.trees == "mixed" || look.trees == "broadleaf";
    int n = 0;
    for (const auto& item : items) {
        const std::uint32_t variant = item.seed % 6;
        // `look.rocks` is the share of trees replaced by rocks, from 0 to 1: at 0.25, seeds whose
        // remainder by 100 is 0 to 24 become rocks. Taking it from the item's seed keeps the
        // choice the same on every build.
        const bool rock = static_cast<float>(item.seed % 100) < look.rocks * 100.0f;
        const auto rockMesh = [variant] {
            return Cached("rock" + std::to_string(variant), [variant] { return models::Rock(variant); });
        };
        // Each kind has to set this in the switch, because the clearance check dereferences it
        // straight after; a new SceneryKind needs its own case.
        MeshPtr mesh;
        float extraScale = 1.0f;
        float cull = 600.0f;
        switch (item.kind) {
        case models::SceneryKind::Tree:
            mesh = rock ? rockMesh() : LandscapeTree(look.trees, variant);
            cull = rock ? 700.0f : 600.0f;
            break;
        case models::SceneryKind::Building: // no houses out here: a rock outcrop stands in their place
            mesh = rockMesh();
            extraScale = 2.0f;
            cull = 900.0f;
            break;
        case models::SceneryKind::Hill:
            mesh = hills
                       ? Cached("hill" + std::to_string(variant), [variant] { return models::Hill(variant); })
                       : rockMesh();
            extraScale = hills ? 1.0f : 4.0f;
            cull = 1500.0f;
            break;
        }
        // The scatter keeps clear of the middle line by each kind's usual size; a branch, a siding
        // or a wide tree can still reach a rail, and then the piece is left out.
        if (!StandsClearOf(rails, *mesh,
                           item.transform * glm::scale(glm::mat4(1.0f), glm::vec3(extraScale)))) {
            continue;
        }
        engine::GameObject* o = engine.CreateObject("Scenery-" + std::to_string(n++), &root->transform());
        PlaceItem(*o, item.transform, extraScale);
        Attach(*o, mesh, glm::vec4(1.0f), cull);
        // Index 0 is the single J_Lightmap entry pushed below. The ground gets no Tiling, which
        // keeps it out of the baked light.
        o->AddComponent<Tiling>()->LightMapIndexNumber = 0;
    }

    engine::GameObject* finish = engine.CreateObject("FinalPosition", &root->transform());
    finish->transform().localPosition = finishPoint ? *finishPoint : AlongLine(centreline, look.finish);
    info.finalPosition = finish;

    // The ground keeps the colours the record gives it; only the scenery carries baked light.
    auto* lightMaps = root->AddComponent<LightMapScript>();
    lightMaps->J_Lightmap.push_back({look.lightTint, look.lightGlow});
    lightMaps->FillData = true;
    // Comes after the loop, when the scenery's Tiling components are in place to be collected.
    lightMaps->CollectTilings();
    return info;
}

ThemesPathHandler& RaceLandscapes(engine::Engine& engine, engine::GameObject& holder,
                                  const std::vector<glm::vec3>& centreline,
                                  std::optional<glm::vec3> finishPoint, std::span<const glm::vec3> rails) {
    auto* handler = holder.AddComponent<ThemesPathHandler>();
    int seed = 0;
    for (const LandscapeLook& look : ThemeRecords::Landscapes()) {
        // The running number gives each landscape a scatter of its own, so reordering the records
        // changes their layouts.
        handler->_themesInfo.push_back(
            RaceLandscape(engine, &holder.transform(), look, centreline, seed++, finishPoint, rails));
    }
    return *handler;
}

EnvironmentInfo MenuBackdrop(engine::Engine& engine, engine::Transform* parent, int eIndex) {
    const auto& backdrops = ThemeRecords::Backdrops();
    const auto& landscapes = ThemeRecords::Landscapes();
    if (eIndex < 0 || eIndex >= static_cast<int>(backdrops.size())) {
        return {};
    }
    const BackdropLook& backdrop = backdrops[static_cast<size_t>(eIndex)];
    // The record's landscape is itself an index into another list, so it is checked as well before
    // it is used.
    if (backdrop.landscape < 0 || backdrop.landscape >= static_cast<int>(landscapes.size())) {
        return {};
    }
    const LandscapeLook& look = landscapes[static_cast<size_t>(backdrop.landscape)];
    const std::vector<glm::vec3> line = {{0.0f, 0.0f, -200.0f}, {0.0f, 0.0f, 600.0f}};
    // Seeds from 100 up keep a backdrop from repeating the scatter of race landscapes, which count
    // from 0. No rails are passed, so no piece is dropped for standing too near one.
    ThemesInfo landscape = RaceLandscape(engine, parent, look, line, 100 + eIndex);
    EnvironmentInfo info;
    info.environmentObject = landscape.theme;
    info.skyBox = look.name;
    if (backdrop.effect == "snow" || backdrop.effect == "rain") {
        engine::GameObject* effect = engine.CreateObject("Weather-" + backdrop.name, parent);
        WeatherEffect::Build(*effect, backdrop.effect == "snow");
        // The weather hangs on `parent`, not on the landscape's root, so hiding the root does not
        // hide it and it needs its own switch.
        effect->SetActive(false);
        info.particleEffect = effect;
    }
    return info;
}

void BufferStop(engine::Engine& engine, engine::Transform& parent, const engine::TrackPose& at) {
    engine::GameObject* o = engine.CreateObject("BufferStop", &parent);
    // World placement, whatever the parent's own transform is; only the position and rotation of
    // the pose are used.
    o->transform().SetPosition(at.position);
    o->transform().SetRotation(at.rotation);
    Attach(*o, Cached("bufferStop", [] { return models::BufferStop(); }));
}

} // namespace WorldVisuals
