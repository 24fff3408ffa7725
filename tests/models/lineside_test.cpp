#include <algorithm>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine_support/mesh_checks.h"
#include "world/models/digits.h"
#include "world/models/lineside.h"
#include "world/models/people_and_vehicles.h"

using namespace engine;
using namespace models;

namespace {

const glm::vec4 kBlue{0.1f, 0.2f, 0.9f, 1};
const glm::vec4 kBrown{0.4f, 0.3f, 0.2f, 1};

struct ModelCase {
    std::string name;
    std::function<MeshData()> make;
    glm::vec3 minExtent; // the model must be at least this big ...
    glm::vec3 maxExtent; // ... and at most this big
    bool standsOnGround;
};

void PrintTo(const ModelCase& c, std::ostream* os) {
    *os << c.name;
}

class Model : public ::testing::TestWithParam<ModelCase> {};

TEST_P(Model, IsSoundAndOfItsSize) {
    const ModelCase& c = GetParam();
    const MeshData mesh = c.make();
    ASSERT_EQ(meshtest::Problems(mesh), "");
    const auto b = meshtest::BoundsOf(mesh);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_GE(b.Extent()[axis], c.minExtent[axis] - 1e-4f) << "axis " << axis;
        EXPECT_LE(b.Extent()[axis], c.maxExtent[axis] + 1e-4f) << "axis " << axis;
    }
    if (c.standsOnGround) {
        EXPECT_NEAR(b.min.y, 0.0f, 1e-4f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    LineSide, Model,
    ::testing::Values(
        ModelCase{
            "Platform", [] { return models::Platform(40, 4, 0.9f); }, {4, 0.9f, 40}, {4.1f, 1.0f, 40}, true},
        ModelCase{"Shelter", [] { return Shelter(); }, {2, 2.5f, 4}, {3, 3.0f, 5}, true},
        ModelCase{"SignalPost", [] { return SignalPost(); }, {0.5f, 5, 0.5f}, {1, 6, 1}, true},
        ModelCase{"SignalLamp",
                  [] { return SignalLamp(0.12f); },
                  {0.23f, 0.23f, 0.04f},
                  {0.25f, 0.25f, 0.05f},
                  false},
        ModelCase{
            "SpeedBoard", [] { return SpeedBoardWithLimit(120); }, {0.9f, 3, 0.05f}, {1, 3.2f, 0.3f}, true},
        ModelCase{
            "BarrierArm", [] { return CrossingBarrierArm(6); }, {6.8f, 0.2f, 0.2f}, {7, 0.3f, 0.3f}, false},
        ModelCase{"CrossingPost", [] { return CrossingPost(); }, {1, 3, 0.3f}, {1.5f, 3.5f, 1}, true},
        ModelCase{"Road", [] { return RoadSurface(30, 7); }, {30, 0.1f, 7}, {30, 0.11f, 7}, false},
        ModelCase{"BufferStop", [] { return BufferStop(); }, {3, 1.5f, 2.5f}, {3.2f, 2, 3}, true},
        ModelCase{"StationBuilding", [] { return StationBuilding(); }, {10, 7, 16}, {12, 9, 17}, true},
        ModelCase{"Passenger",
                  [] { return Passenger(kBlue, kBrown); },
                  {0.5f, 1.7f, 0.2f},
                  {0.7f, 1.8f, 0.3f},
                  true},
        ModelCase{"Car", [] { return Car(kBlue); }, {1.7f, 1.4f, 4.2f}, {1.9f, 1.6f, 4.4f}, true},
        ModelCase{"Bus", [] { return Bus(kBlue); }, {2.5f, 3, 11}, {2.7f, 3.2f, 11.1f}, true},
        ModelCase{"Truck", [] { return Truck(kBlue); }, {2.5f, 3.5f, 9}, {2.7f, 3.7f, 9.1f}, true},
        ModelCase{
            "Digits", [] { return DigitsMesh(-907, 1, kBlue); }, {2.65f, 1, 0.04f}, {2.8f, 1, 0.04f}, false}),
    [](const ::testing::TestParamInfo<ModelCase>& test) { return test.param.name; });

TEST(Digits, LightTheRightSegments) {
    // Boxes per digit on a seven-segment display; each box is 12 triangles.
    const int segments[10] = {6, 2, 5, 5, 4, 5, 6, 3, 7, 6};
    for (int d = 0; d < 10; ++d) {
        EXPECT_EQ(DigitsMesh(d, 1.0f, kBlue).indices.size() / 36, static_cast<std::size_t>(segments[d])) << d;
    }
    // A one is its two right-hand segments; a seven adds the top bar.
    const auto one = meshtest::BoundsOf(DigitsMesh(1, 1.0f, kBlue));
    EXPECT_GT(one.min.x, 0.0f);
    const auto seven = meshtest::BoundsOf(DigitsMesh(7, 1.0f, kBlue));
    EXPECT_LT(seven.min.x, 0.0f);
    EXPECT_NEAR(seven.max.y, 0.5f, 1e-5f);
    EXPECT_GT(seven.min.y, -0.5f - 1e-5f);
    // Width grows with the number of digits and the height, and the number stays centred.
    EXPECT_NEAR(DigitsWidth(88, 2.0f), 2.0f * DigitsWidth(88, 1.0f), 1e-5f);
    EXPECT_GT(DigitsWidth(100, 1.0f), DigitsWidth(99, 1.0f));
    const auto b = meshtest::BoundsOf(DigitsMesh(42, 1.0f, kBlue));
    EXPECT_NEAR(b.min.x + b.max.x, 0.0f, 1e-5f);
    EXPECT_NEAR(b.Extent().x, DigitsWidth(42, 1.0f), 1e-5f);
}

TEST(SpeedBoard, NumberReadsLeftToRightForAnApproachingDriver) {
    // A driver travels +Z and, the world being left-handed, sees world +X on the right: a number
    // reads left to right when its first digit lies at smaller x than its last.
    const glm::mat4 place = SpeedBoardDigitsTransform();
    const MeshData one = DigitsMesh(1, 1.0f, kBlue);   // right-hand segments only
    const MeshData seven = DigitsMesh(7, 1.0f, kBlue); // adds the top bar to the left of them
    const MeshData seventeen = DigitsMesh(17, 1.0f, kBlue);
    float firstDigitRight = -1e9f;
    for (std::size_t i = 0; i < one.vertices.size(); ++i) {
        firstDigitRight = std::max(firstDigitRight, seventeen.vertices[i].position.x);
    }
    float lastDigitLeft = 1e9f;
    for (std::size_t i = one.vertices.size(); i < seventeen.vertices.size(); ++i) {
        lastDigitLeft = std::min(lastDigitLeft, seventeen.vertices[i].position.x);
    }
    ASSERT_EQ(seventeen.vertices.size(), one.vertices.size() + seven.vertices.size());
    const glm::vec3 first = glm::vec3(place * glm::vec4(firstDigitRight, 0, 0, 1));
    const glm::vec3 last = glm::vec3(place * glm::vec4(lastDigitLeft, 0, 0, 1));
    EXPECT_LT(first.x, last.x);
    // The number is not turned round: +Y stays up, and the blocks stand out towards the driver.
    const glm::mat3 turn(place);
    EXPECT_NEAR(glm::distance(turn * glm::vec3(1, 0, 0), glm::vec3(1, 0, 0)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(turn * glm::vec3(0, 1, 0), glm::vec3(0, 1, 0)), 0.0f, 1e-5f);
    EXPECT_LT(meshtest::BoundsOf(seventeen).max.z, 1e-5f);
    // The digits stand in front of the white face and fit inside its disc.
    const MeshData plain = SpeedBoard();
    const MeshData board = SpeedBoardWithLimit(160);
    const auto face = meshtest::BoundsOf(plain);
    for (std::size_t i = plain.vertices.size(); i < board.vertices.size(); ++i) {
        const glm::vec3 p = board.vertices[i].position;
        ASSERT_LT(p.z, face.min.z + 0.05f);
        ASSERT_LT(glm::length(glm::vec2(p.x, p.y - 2.6f)), 0.36f);
    }
}

TEST(Signal, LampsSitOnTheHeadFaceTopToBottom) {
    const auto lamps = SignalLampPositions();
    const auto head = meshtest::BoundsOf(SignalPost());
    for (std::size_t i = 0; i < lamps.size(); ++i) {
        EXPECT_LT(lamps[i].y, head.max.y);
        EXPECT_GT(lamps[i].y, 3.5f);
        if (i > 0) {
            EXPECT_LT(lamps[i].y, lamps[i - 1].y);
        }
        // The lamp's back must not be buried in the head, nor float clear of it.
        const auto lamp = meshtest::BoundsOf(SignalLamp(0.12f));
        EXPECT_NEAR(lamps[i].z + lamp.max.z, -0.11f, 0.02f);
    }
}

TEST(CrossingBarrierArm, PivotsAtItsOriginAndStripes) {
    const MeshData arm = CrossingBarrierArm(5.0f);
    const auto b = meshtest::BoundsOf(arm);
    EXPECT_LT(b.min.x, 0.0f);
    EXPECT_NEAR(b.max.x, 5.0f, 1e-5f);
    EXPECT_NEAR(b.min.y + b.max.y, 0.0f, 1e-5f);
    int red = 0;
    int white = 0;
    for (const Vertex& v : arm.vertices) {
        red += v.color.r > 0.8f && v.color.g < 0.2f;
        white += v.color.r > 0.9f && v.color.g > 0.9f;
    }
    EXPECT_GT(red, 0);
    EXPECT_GT(white, 0);
    EXPECT_GT(CrossingPostPivot().y, 0.5f);
}

} // namespace
