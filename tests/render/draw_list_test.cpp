/*
 * Checks which submitted draws survive culling, how they are grouped into batches and in what
 * order they come out, all without a GPU. Most cases share a fixture with two uploaded boxes and a
 * fixed camera: they submit draws between BeginFrame and EndFrame, then read the counts from
 * Stats() and the sorted result from Draws(). The batches index into the material and instance
 * arrays of the same draw list, so the tests follow those indices to see what would be drawn. The
 * remaining cases cover the bounding sphere that culling relies on and the null renderer's text
 * and UI handling.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/bounding_sphere.h"
#include "engine/render/null_renderer.h"
#include "engine/render/ui_icons.h"
#include "engine_support/test_font.h"
#include "test_meshes.h"

namespace engine {
namespace {

glm::mat4 At(float x, float y, float z) {
    return glm::translate(glm::mat4(1.0f), {x, y, z});
}

// Camera at the origin looking down -z, as in most of these cases.
class DrawListTest : public ::testing::Test {
protected:
    void SetUp() override {
        box_ = renderer_.Upload(testing::Box(glm::vec3(1.0f)));
        other_ = renderer_.Upload(testing::Box(glm::vec3(2.0f)));
        setup_.camera.position = glm::vec3(0.0f);
        setup_.camera.target = glm::vec3(0.0f, 0.0f, -1.0f);
        setup_.camera.fovY = 60.0f;
        // The far-plane case below, at 600, depends on this being nearer.
        setup_.camera.farPlane = 500.0f;
    }

    // The 1280x720 size sets the 16:9 aspect. With a vertical field of view of 60 degrees the view
    // is about 10.26 wide to either side at depth 10, which is what the edge case at x = -10.8 is
    // built on.
    NullRenderer renderer_{testing_support::TestFontPath(), {1280.0f, 720.0f}};
    FrameSetup setup_;
    MeshHandle box_;
    MeshHandle other_;
};

TEST(BoundingSphere, EnclosesEveryVertexAndScalesWithTheLargestAxis) {
    const MeshData box = testing::Box({2.0f, 4.0f, 6.0f});
    const BoundingSphere s = ComputeBoundingSphere(box);
    EXPECT_NEAR(glm::length(s.center), 0.0f, 1e-5f);
    for (const Vertex& v : box.vertices) {
        EXPECT_LE(glm::length(v.position - s.center), s.radius + 1e-4f);
    }
    const BoundingSphere moved = s.Transformed(glm::scale(At(10.0f, 0.0f, 0.0f), {1.0f, 3.0f, 1.0f}));
    EXPECT_NEAR(moved.center.x, 10.0f, 1e-4f);
    // One factor must cover all axes, so the largest is taken. The half extents (1, 2, 3) give a
    // radius of at least 3.74, which becomes 11.2, although the stretched box itself needs only
    // about 6.8: the sphere may be too big but never too small.
    EXPECT_NEAR(moved.radius, s.radius * 3.0f, 1e-4f);
    EXPECT_EQ(ComputeBoundingSphere(MeshData{}).radius, 0.0f);
}

TEST_F(DrawListTest, CullsOutsideTheFrustumAndBeyondTheCullDistance) {
    struct Case {
        const char* what;
        glm::vec3 position;
        float cullDistance;
        bool drawn;
    };
    // A unit box has a bounding radius of about 0.87. At x = -10.8 its centre is only some 0.37
    // outside the slanted left plane, so it is kept; at depth 40.5 its near side is at about 39.6,
    // inside the limit of 40.
    const Case cases[] = {
        {"in front", {0, 0, -10}, kNoCullDistance, true},
        {"behind the camera", {0, 0, 10}, kNoCullDistance, false},
        {"far to the left", {-100, 0, -10}, kNoCullDistance, false},
        // The centre is outside the left plane but the sphere still reaches into view.
        {"straddling the edge", {-10.8f, 0, -10}, kNoCullDistance, true},
        {"beyond the far plane", {0, 0, -600}, kNoCullDistance, false},
        {"beyond its cull distance", {0, 0, -50}, 40.0f, false},
        // Distance is measured to the sphere's near side, so a big object is kept a bit longer.
        {"just inside its cull distance", {0, 0, -40.5f}, 40.0f, true},
    };
    for (const Case& c : cases) {
        // A frame of its own for each case, so the counts belong to that single draw.
        renderer_.BeginFrame(setup_);
        renderer_.Draw(box_, At(c.position.x, c.position.y, c.position.z), Material{}, c.cullDistance);
        renderer_.EndFrame();
        EXPECT_EQ(renderer_.Stats().instances, c.drawn ? 1 : 0) << c.what;
        EXPECT_EQ(renderer_.Stats().culled, c.drawn ? 0 : 1) << c.what;
    }
}

TEST_F(DrawListTest, SameMeshAndMaterialBecomeOneInstancedDraw) {
    Material red;
    red.color = {1.0f, 0.0f, 0.0f, 1.0f};
    Material lamp = red;
    lamp.emissive = {1.0f, 1.0f, 0.5f};
    lamp.emissiveStrength = 2.0f;

    renderer_.BeginFrame(setup_);
    for (int i = 0; i < 50; ++i) {
        // The two meshes are submitted alternately, so grouping must not depend on equal draws
        // being neighbours. The positions stay in view, so none is lost to culling.
        renderer_.Draw(box_, At(static_cast<float>(i % 5) - 2.0f, 0.0f, -10.0f - static_cast<float>(i)), red);
        renderer_.Draw(other_, At(0.0f, 1.0f, -10.0f - static_cast<float>(i)), red);
    }
    renderer_.Draw(box_, At(0.0f, 0.0f, -5.0f), lamp);
    renderer_.Draw(MeshHandle{999}, At(0.0f, 0.0f, -5.0f), red);
    renderer_.EndFrame();

    const FrameStats& stats = renderer_.Stats();
    // Box in red, other in red, and box as lamp: the lamp shares mesh and colour but differs in
    // emission, so it needs its own draw. The instances are 50 + 50 + 1.
    EXPECT_EQ(stats.drawCalls, 3);
    EXPECT_EQ(stats.instances, 101);
    EXPECT_EQ(stats.culled, 1) << "an unknown mesh is skipped";
    for (const DrawBatch& batch : renderer_.Draws().Batches()) {
        const Material& m = renderer_.Draws().Materials()[batch.material];
        EXPECT_EQ(batch.count, m == lamp ? 1u : 50u);
    }
}

TEST_F(DrawListTest, TransparentDrawsComeLastFarthestFirst) {
    Material glass;
    // An alpha below 1 is what makes a material transparent here.
    glass.color = {0.5f, 0.7f, 1.0f, 0.4f};
    Material smoke = glass;
    smoke.color = {0.2f, 0.2f, 0.2f, 0.5f};
    renderer_.BeginFrame(setup_);
    renderer_.Draw(box_, At(0, 0, -20), glass);
    renderer_.Draw(box_, At(0, 0, -10), Material{});
    renderer_.Draw(box_, At(0, 0, -15), smoke);
    renderer_.Draw(box_, At(0, 0, -30), glass);
    renderer_.Draw(box_, At(0, 0, -12), Material{});
    renderer_.Draw(box_, At(0, 0, -8), glass);
    renderer_.EndFrame();

    // Opaque boxes share a batch; transparent ones merge only when neighbours in distance order.
    const DrawList& draws = renderer_.Draws();
    // One opaque batch and three transparent ones. By distance the order is glass at 30 and 20,
    // smoke at 15, glass at 8: the smoke splits the glass, since merging across it would break the
    // back-to-front order.
    ASSERT_EQ(draws.Batches().size(), 4u);
    EXPECT_FALSE(draws.Batches()[0].transparent);
    EXPECT_EQ(draws.Batches()[0].count, 2u);
    std::vector<float> depths;
    std::vector<std::uint32_t> counts;
    for (std::size_t i = 1; i < draws.Batches().size(); ++i) {
        const DrawBatch& batch = draws.Batches()[i];
        EXPECT_TRUE(batch.transparent);
        counts.push_back(batch.count);
        for (std::uint32_t k = 0; k < batch.count; ++k) {
            // A batch's instances lie side by side from firstInstance, and column 3 of the model
            // matrix is the translation. With the camera at the origin looking down -z, a lower z
            // is farther away.
            depths.push_back(draws.Instances()[batch.firstInstance + k].model[3].z);
        }
    }
    EXPECT_EQ(depths, (std::vector<float>{-30.0f, -20.0f, -15.0f, -8.0f}));
    EXPECT_EQ(counts, (std::vector<std::uint32_t>{2u, 1u, 1u}));
}

TEST_F(DrawListTest, ReleasedMeshesAreNoLongerDrawn) {
    // The handle keeps its old value after the release, so drawing with it must be skipped, not
    // fail.
    renderer_.Release(other_);
    renderer_.BeginFrame(setup_);
    renderer_.Draw(other_, At(0, 0, -10), Material{});
    renderer_.EndFrame();
    EXPECT_EQ(renderer_.Stats().instances, 0);
    EXPECT_FALSE(renderer_.Upload(MeshData{})) << "an empty mesh gives a null handle";
}

TEST(NullRenderer, MeasuresTextAndCountsUiButTakesNoScreenshot) {
    NullRenderer renderer(testing_support::TestFontPath());
    const TextSize size = renderer.MeasureText("Speed 120", 32.0f);
    EXPECT_GT(size.width, 32.0f);
    EXPECT_NEAR(size.height, 32.0f, 0.5f);
    renderer.BeginFrame({});
    renderer.DrawUiRect({0, 0, 10, 10}, glm::vec4(1.0f));
    renderer.DrawText("x", {0, 0}, 20.0f, glm::vec4(1.0f));
    renderer.DrawUiIcon([](const IconCanvas& c) { c.Box(0, 0, 1, 1); }, {0, 0, 10, 10}, glm::vec4(1.0f));
    renderer.EndFrame();
    // One element for each of the three calls: rectangle, text and icon.
    EXPECT_EQ(renderer.Stats().uiElements, 3);
    EXPECT_FALSE(renderer.Screenshot("/tmp/never.png"));
}

} // namespace
} // namespace engine
