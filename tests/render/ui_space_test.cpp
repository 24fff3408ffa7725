/*
 * Checks the mapping between window pixels and the 1280x720 reference area that the UI is laid out
 * in. UiSpace derives one scale and one offset from the window size, and drawing and pointer input
 * both go through them in opposite directions. The parameterised test compares scale and offset
 * with worked values and then sends points there and back; the plain tests cover the visible area
 * and a window of no size.
 */
#include <gtest/gtest.h>

#include "engine/render/ui_space.h"

namespace engine {
namespace {

struct MappingCase {
    glm::vec2 pixels;
    float scale;
    glm::vec2 offset;
};

class UiSpaceMapping : public ::testing::TestWithParam<MappingCase> {};

TEST_P(UiSpaceMapping, ScalesByGeometricMeanAndCentres) {
    const MappingCase c = GetParam();
    const UiSpace space(c.pixels);
    EXPECT_NEAR(space.Scale(), c.scale, 1e-4f);
    EXPECT_NEAR(space.Offset().x, c.offset.x, 1e-2f);
    EXPECT_NEAR(space.Offset().y, c.offset.y, 1e-2f);

    // The reference centre always lands on the window centre.
    const glm::vec2 centre = space.ReferenceToPixels({640.0f, 360.0f});
    EXPECT_NEAR(centre.x, c.pixels.x * 0.5f, 1e-2f);
    EXPECT_NEAR(centre.y, c.pixels.y * 0.5f, 1e-2f);

    // Pointer routing inverts drawing exactly, including points outside the reference area.
    for (const glm::vec2 p : {glm::vec2(0.0f), glm::vec2(1280.0f, 720.0f), glm::vec2(-100.0f, 33.3f)}) {
        const glm::vec2 back = space.PixelsToReference(space.ReferenceToPixels(p));
        EXPECT_NEAR(back.x, p.x, 1e-3f);
        EXPECT_NEAR(back.y, p.y, 1e-3f);
    }
}

// The scale is the square root of the two side ratios multiplied together. For 2560x720 that is
// sqrt(2 * 1), so the area is about 1810 wide and 1018 high: it leaves about 375 spare on each
// side and overhangs by about 149 at top and bottom. For the portrait case the ratios 0.5625 and
// 1.778 cancel to 1, and the offset is half of 720 - 1280 and of 1280 - 720.
INSTANTIATE_TEST_SUITE_P(Sizes, UiSpaceMapping,
                         ::testing::Values(MappingCase{{1280.0f, 720.0f}, 1.0f, {0.0f, 0.0f}},
                                           MappingCase{{1920.0f, 1080.0f}, 1.5f, {0.0f, 0.0f}},
                                           // Twice as wide: sqrt(2) scale, spare width split left and right.
                                           MappingCase{{2560.0f, 720.0f},
                                                       1.41421f,
                                                       {(2560.0f - 1280.0f * 1.41421f) * 0.5f,
                                                        (720.0f - 720.0f * 1.41421f) * 0.5f}},
                                           // Portrait phone.
                                           MappingCase{{720.0f, 1280.0f}, 1.0f, {-280.0f, 280.0f}}));

TEST(UiSpace, VisibleReferenceCoversTheWholeWindow) {
    const UiSpace wide({2560.0f, 720.0f});
    const Rect visible = wide.VisibleReference();
    // The left edge is about -375 / 1.41421 = -265 in reference units, and the right edge lies as
    // far beyond 1280.
    EXPECT_LT(visible.x, 0.0f);
    EXPECT_GT(visible.x + visible.width, 1280.0f);
    const glm::vec2 corner = wide.ReferenceToPixels(visible.Max());
    EXPECT_NEAR(corner.x, 2560.0f, 1e-2f);
    EXPECT_NEAR(corner.y, 720.0f, 1e-2f);

    const Rect rect = wide.RectToPixels(Rect{100.0f, 50.0f, 200.0f, 10.0f});
    EXPECT_NEAR(rect.width, 200.0f * wide.Scale(), 1e-3f);
    EXPECT_NEAR(rect.height, 10.0f * wide.Scale(), 1e-3f);
}

// A zero size would give a scale of 0, and the way back from pixels divides by the scale.
TEST(UiSpace, DegenerateSizeDoesNotDivideByZero) {
    const UiSpace minimised({0.0f, 0.0f});
    const glm::vec2 p = minimised.PixelsToReference({0.5f, 0.5f});
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

} // namespace
} // namespace engine
