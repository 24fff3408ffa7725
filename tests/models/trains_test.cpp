/*
 * Builds the train models and checks that meshes, layouts and cab parts agree with one another and
 * with the track. LookOf supplies the input for the body, silhouette and cab tests; the
 * parameterised TrainBody test runs over the cases from AllBodies, and Silhouette reduces a mesh
 * to 24 heights so that shapes can be compared. Models are centred on z = 0 with the front towards
 * +z. The wheel, door leaf and readout digits are tested on their own, without a whole train.
 */
#include <array>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine_support/mesh_checks.h"
#include "world/cab_readouts.h"
#include "world/models/track.h"
#include "world/models/trains.h"

using namespace engine;
using namespace models;

namespace {

// The array is indexed by the enumerator's value, so its order must follow TrainKind. The strings
// also become part of test names, which GoogleTest restricts to letters, digits and underscores.
const char* Name(TrainKind kind) {
    static const char* names[] = {"Diesel", "Electric", "Steam", "HighSpeed", "Freight", "Metro", "Classic"};
    return names[static_cast<int>(kind)];
}

// The four colours all differ, so finding one in a mesh shows which part of the look was used.
TrainLook LookOf(TrainKind kind, float length) {
    TrainLook look;
    look.kind = kind;
    look.length = length;
    look.body = {0.2f, 0.4f, 0.8f, 1};
    look.stripe = {0.9f, 0.9f, 0.1f, 1};
    look.roof = {0.3f, 0.3f, 0.3f, 1};
    look.window = {0.05f, 0.05f, 0.1f, 1};
    return look;
}

// Compares floats exactly, so a colour counts only if the builder passes it through unchanged; a
// shaded or blended tint is not a match.
bool UsesColour(const MeshData& mesh, glm::vec4 colour) {
    for (const Vertex& v : mesh.vertices) {
        if (v.color == colour) {
            return true;
        }
    }
    return false;
}

// Side view: the height of the model's top at the middle of each of 24 slices along its length,
// found by cutting every triangle with the plane through the slice's middle.
std::array<float, 24> Silhouette(const MeshData& mesh, float length) {
    // Heights start at zero, so a slice that no triangle crosses reads 0 and geometry below y = 0
    // is ignored.
    std::array<float, 24> top{};
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const glm::vec3 p[3] = {mesh.vertices[mesh.indices[t]].position,
                                mesh.vertices[mesh.indices[t + 1]].position,
                                mesh.vertices[mesh.indices[t + 2]].position};
        for (int bin = 0; bin < 24; ++bin) {
            // Slice middles run from the rear to the front: for length 20, bin 0 lies at z = -9.58
            // and bin 23 at z = 9.58.
            const float z = (static_cast<float>(bin) + 0.5f) / 24.0f * length - 0.5f * length;
            // The highest point where a plane cuts a triangle lies on one of its edges, so testing
            // the three edges is enough.
            for (int e = 0; e < 3; ++e) {
                const glm::vec3 a = p[e];
                const glm::vec3 b = p[(e + 1) % 3];
                // Skips edges with both ends on the same side of the plane, and edges parallel to
                // it, which would divide by zero below.
                if ((a.z - z) * (b.z - z) > 0.0f || a.z == b.z) {
                    continue;
                }
                const float y = a.y + (b.y - a.y) * (z - a.z) / (b.z - a.z);
                top[static_cast<std::size_t>(bin)] = std::max(top[static_cast<std::size_t>(bin)], y);
            }
        }
    }
    return top;
}

struct BodyCase {
    TrainKind kind;
    bool locomotive;
    float length;
};

// Gives names such as SteamLoco14. The length is cut to a whole number, so two cases of the same
// kind and type need lengths that differ before the decimal point, since GoogleTest rejects
// duplicate names.
std::string CaseName(const ::testing::TestParamInfo<BodyCase>& info) {
    return std::string(Name(info.param.kind)) + (info.param.locomotive ? "Loco" : "Carriage") +
           std::to_string(static_cast<int>(info.param.length));
}

class TrainBody : public ::testing::TestWithParam<BodyCase> {};

TEST_P(TrainBody, IsSoundFitsItsLengthAndGaugeAndShowsTheLook) {
    const BodyCase& c = GetParam();
    const TrainLook look = LookOf(c.kind, c.length);
    const MeshData mesh = c.locomotive ? Locomotive(look) : Carriage(look);
    const TrainLayout layout = c.locomotive ? LocomotiveLayout(look) : CarriageLayout(look);
    ASSERT_EQ(meshtest::Problems(mesh), "");
    const auto b = meshtest::BoundsOf(mesh);
    // The builders are expected to clamp the length themselves, so the 3 and 100 cases are
    // measured against the limits and not against the length asked for.
    const float expected = std::clamp(c.length, kMinTrainLength, kMaxTrainLength);
    EXPECT_EQ(layout.length, expected);
    EXPECT_GE(b.min.z, -0.5f * expected - 1e-4f);
    EXPECT_LE(b.max.z, 0.5f * expected + 1e-4f);
    // The body may fall short of the nominal length by up to 1.5 in total, but the two checks
    // above keep it from sticking out at either end.
    EXPECT_GT(b.Extent().z, expected - 1.5f) << "body spans the train's length";
    EXPECT_LE(b.Extent().x, 3.3f) << "within the loading gauge";
    EXPECT_GE(b.min.y, 0.1f) << "nothing touches the rails but the wheels";
    EXPECT_LE(b.max.y, 5.2f);
    EXPECT_GT(b.max.y, 3.0f);
    EXPECT_TRUE(UsesColour(mesh, look.body));
    EXPECT_TRUE(UsesColour(mesh, look.stripe));
    EXPECT_TRUE(UsesColour(mesh, look.roof));
    // A freight carriage is the one body that need not show the window colour.
    if (!(c.kind == TrainKind::Freight && !c.locomotive)) {
        EXPECT_TRUE(UsesColour(mesh, look.window)) << "windows are drawn";
    }

    ASSERT_FALSE(layout.wheels.empty());
    EXPECT_EQ(layout.wheels.size() % 2, 0u);
    for (const WheelSlot& w : layout.wheels) {
        EXPECT_NEAR(std::abs(w.centre.x), 0.5f * TrackSize::kGauge, 1e-5f) << "wheels stand on the rails";
        // A centre one radius up puts the bottom of the wheel at y = 0, which is the rail top in
        // the track meshes. The body mesh must stay above 0.1, so the wheels are described by the
        // layout and are not part of that mesh.
        EXPECT_NEAR(w.centre.y, w.radius, 1e-5f);
        // The whole wheel must lie within the train's ends, not just its centre.
        EXPECT_LE(std::abs(w.centre.z) + w.radius, 0.5f * expected);
    }
    for (const DoorSlot& d : layout.doors) {
        EXPECT_GE(std::abs(d.position.x), kTrainHalfWidth - 0.1f);
        EXPECT_EQ(d.side, d.position.x > 0 ? 1.0f : -1.0f);
        EXPECT_LE(std::abs(d.position.z) + 0.5f * d.width, 0.5f * expected);
        EXPECT_GE(d.position.y + d.height, 2.5f);
        EXPECT_TRUE(d.leaves == 1 || d.leaves == 2);
    }
    for (std::size_t i = 0; i < layout.doors.size(); ++i) {
        for (std::size_t j = i + 1; j < layout.doors.size(); ++j) {
            const DoorSlot& a = layout.doors[i];
            const DoorSlot& d = layout.doors[j];
            if (a.side == d.side) {
                // Doors on one side must be further apart than half their summed widths: two doors
                // 1.0 wide need centres more than 1.0 apart. Doors on opposite sides may share the
                // same z.
                EXPECT_GT(std::abs(a.position.z - d.position.z), 0.5f * (a.width + d.width))
                    << "doors overlap";
            }
        }
    }
    EXPECT_LE(layout.headlight.z, 0.5f * expected);
}

// Four cases for each kind, locomotive and carriage at two lengths, plus two lengths outside the
// limits. The cast from the loop counter needs the enumerators to be numbered from zero without
// gaps.
std::vector<BodyCase> AllBodies() {
    std::vector<BodyCase> cases;
    for (int k = 0; k < kTrainKindCount; ++k) {
        for (bool loco : {true, false}) {
            for (float length : {14.0f, 24.0f}) {
                cases.push_back({static_cast<TrainKind>(k), loco, length});
            }
        }
    }
    cases.push_back({TrainKind::HighSpeed, true, 3.0f}); // clamped up: the nose still fits
    cases.push_back({TrainKind::Metro, false, 100.0f});  // clamped down
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Trains, TrainBody, ::testing::ValuesIn(AllBodies()), CaseName);

TEST(Trains, EveryKindHasItsOwnSilhouette) {
    for (bool loco : {true, false}) {
        std::array<std::array<float, 24>, kTrainKindCount> shapes;
        for (int k = 0; k < kTrainKindCount; ++k) {
            // One length for all kinds, so a difference between silhouettes comes from the shape
            // and not from scale.
            const TrainLook look = LookOf(static_cast<TrainKind>(k), 20.0f);
            shapes[static_cast<std::size_t>(k)] = Silhouette(loco ? Locomotive(look) : Carriage(look), 20.0f);
        }
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            for (std::size_t j = i + 1; j < shapes.size(); ++j) {
                float difference = 0.0f;
                for (std::size_t bin = 0; bin < 24; ++bin) {
                    difference += std::abs(shapes[i][bin] - shapes[j][bin]);
                }
                // Summed over 24 slices: on average a clear step of height between any two looks.
                EXPECT_GT(difference, 3.0f)
                    << (loco ? "loco " : "carriage ") << Name(static_cast<TrainKind>(i)) << " vs "
                    << Name(static_cast<TrainKind>(j));
            }
        }
    }
}

TEST(Trains, KindsCarryTheirSignatureShapes) {
    // At length 20 the slices used below lie at these z values: 4 at -6.25, 12 at 0.42, 16 at
    // 3.75, 19 at 6.25, 20 at 7.08, 22 at 8.75 and 23 at 9.58.
    const auto top = [](TrainKind kind) {
        return Silhouette(Locomotive(LookOf(kind, 20.0f)), 20.0f);
    };
    // Steam: the chimney near the front stands above the boiler behind it.
    const auto steam = top(TrainKind::Steam);
    EXPECT_GT(steam[22], steam[16] + 0.5f);
    // High speed: the nose falls steadily towards the front.
    const auto fast = top(TrainKind::HighSpeed);
    EXPECT_GT(fast[16], fast[19]);
    EXPECT_GT(fast[19], fast[22]);
    EXPECT_LT(fast[23], 2.0f);
    // Electric: the pantographs reach above the roof.
    EXPECT_GT(meshtest::BoundsOf(Locomotive(LookOf(TrainKind::Electric, 20.0f))).max.y, 4.8f);
    // Freight: the centre cab is the highest part.
    const auto freight = top(TrainKind::Freight);
    EXPECT_GT(freight[12], freight[4] + 0.5f);
    EXPECT_GT(freight[12], freight[20] + 0.5f);
}

// The driver sits inside the cab, which sits inside the body, with the readouts ahead and below
// the eye and the windscreen ahead of it: the view down the line starts at the glass.
TEST(Cab, EyeSitsInsideTheBodyBehindTheWindscreenWithReadoutsBelowIt) {
    for (int k = 0; k < kTrainKindCount; ++k) {
        const auto kind = static_cast<TrainKind>(k);
        // Both limits and a middle length are tried, because the cab has to fit at the shortest
        // body as well as the longest.
        for (float length : {kMinTrainLength, 20.0f, kMaxTrainLength}) {
            SCOPED_TRACE(std::string(Name(kind)) + " " + std::to_string(length));
            const TrainLook look = LookOf(kind, length);
            // The slots, body, interior and glass come from separate calls but are compared
            // directly, so they must all use the same model coordinates.
            const CabSlots cab = LocomotiveLayout(look).cab;
            const auto body = meshtest::BoundsOf(Locomotive(look));
            const MeshData inside = CabInterior(look);
            const MeshData glass = Windscreen(look);
            ASSERT_EQ(meshtest::Problems(inside), "");
            ASSERT_EQ(meshtest::Problems(glass), "");
            const auto room = meshtest::BoundsOf(inside);
            const auto pane = meshtest::BoundsOf(glass);
            for (int axis = 0; axis < 3; ++axis) {
                EXPECT_GT(cab.eye[axis], room.min[axis]) << axis;
                EXPECT_LT(cab.eye[axis], room.max[axis]) << axis;
                EXPECT_GT(cab.eye[axis], body.min[axis]) << axis;
                EXPECT_LT(cab.eye[axis], body.max[axis]) << axis;
            }
            EXPECT_GT(pane.min.z, cab.eye.z + 0.3f) << "the glass is ahead of the driver";
            EXPECT_LT(pane.min.y, cab.eye.y);
            EXPECT_GT(pane.max.y, cab.eye.y) << "the driver looks through the glass, not over or under it";
            EXPECT_LT(pane.min.x, cab.eye.x);
            EXPECT_GT(pane.max.x, cab.eye.x);
            for (const glm::vec3 readout : {cab.speed, cab.power}) {
                EXPECT_GT(readout.z, cab.eye.z + 0.3f);
                // Compared with the furthest point of the glass, so a sloping windscreen may lean
                // back over the readouts.
                EXPECT_LT(readout.z, pane.max.z);
                EXPECT_LT(readout.y, cab.eye.y - 0.1f) << "the readouts sit below the view of the line";
            }
        }
    }
}

TEST(CabReadouts, SpeedDigitsLeaveLeadingPlacesDark) {
    struct Case {
        int speed;
        std::vector<int> digits;
    };
    // Digits run from the highest place down, and -1 marks a dark place. Zero still lights the
    // units, 1234 does not fit three places and shows 999, and -3 shows as 0.
    const Case cases[] = {
        {0, {-1, -1, 0}}, {7, {-1, -1, 7}},  {60, {-1, 6, 0}},
        {105, {1, 0, 5}}, {1234, {9, 9, 9}}, {-3, {-1, -1, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CabReadouts::DigitsFor(c.speed, 3), c.digits) << c.speed;
    }
}

TEST(Wheel, IsSoundSizedAndNotRotationallySymmetric) {
    for (float radius : {0.46f, 0.8f}) {
        const MeshData wheel = Wheel(radius, 0.14f);
        ASSERT_EQ(meshtest::Problems(wheel), "");
        const auto b = meshtest::BoundsOf(wheel);
        // The rim reaches 8 % beyond the given radius: 0.46 gives a top at about 0.497.
        EXPECT_NEAR(b.max.y, radius * 1.08f, 1e-3f);
        EXPECT_LT(b.Extent().x, 0.14f + 0.12f);
        // A turn of a third of a revolution must change how the wheel looks: some vertex of the
        // rotated wheel has no counterpart in the original (spokes repeat every 60 degrees, the
        // crank pin does not).
        glm::vec3 markCentre(0.0f);
        int marks = 0;
        for (const Vertex& v : wheel.vertices) {
            // Picks out the strongly red vertices, which identify the mark by colour alone; other
            // wheel parts must not use such a red.
            if (v.color.r > 0.7f && v.color.g < 0.3f) {
                markCentre += v.position;
                ++marks;
            }
        }
        // Stops the test before the division below if no vertex has the mark's colour.
        ASSERT_GT(marks, 0);
        markCentre /= static_cast<float>(marks);
        // Marks spread evenly round the axle would average to its centre. A mean well away from
        // it, at least 0.184 for radius 0.46, shows that turning the wheel visibly moves the mark.
        EXPECT_GT(glm::length(glm::vec2(markCentre.y, markCentre.z)), 0.4f * radius) << "mark off the axle";
    }
}

TEST(DoorLeaf, IsSoundWithItsOriginAtTheBottomCentre) {
    const MeshData leaf = DoorLeaf(0.7f, 2.0f, {1, 1, 1, 1});
    ASSERT_EQ(meshtest::Problems(leaf), "");
    const auto b = meshtest::BoundsOf(leaf);
    EXPECT_NEAR(b.min.y, 0.0f, 1e-5f);
    EXPECT_NEAR(b.max.y, 2.0f, 1e-5f);
    // The leaf's width runs along z and is centred: 0.7 wide gives -0.35 to 0.35. Its thickness is
    // along x.
    EXPECT_NEAR(b.min.z, -0.35f, 1e-5f);
    EXPECT_NEAR(b.max.z, 0.35f, 1e-5f);
    EXPECT_LT(b.Extent().x, 0.1f);
}

} // namespace
