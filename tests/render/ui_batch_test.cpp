/*
 * Feeds UiBatch rects, circles and images in drawing order and checks how it cuts them into
 * ranges. Quads join the open range while they can share its texture and its fills flag, and a new
 * range starts when either differs. An untextured shape fits any texture, so it never forces a cut
 * by itself. Each quad adds six to a range's count.
 */
#include <gtest/gtest.h>

#include "engine/render/ui_batch.h"
#include "engine/render/ui_icons.h"

namespace engine {
namespace {

TEST(UiBatch, SplitsOnlyWhereTheTextureChanges) {
    UiBatch batch;
    batch.AddRect({0, 0, 10, 10}, glm::vec4(1.0f));
    batch.AddImage({0, 0, 10, 10}, 7, UiShade::Coverage, {0, 0}, {1, 1}, glm::vec4(1.0f));
    batch.AddRect({0, 0, 10, 10}, glm::vec4(1.0f));
    batch.AddImage({0, 0, 10, 10}, 7, UiShade::Coverage, {0, 0}, {1, 1}, glm::vec4(1.0f));
    batch.AddImage({0, 0, 10, 10}, 9, UiShade::Image, {0, 0}, {1, 1}, glm::vec4(1.0f));
    batch.AddRect({0, 0, 10, 10}, glm::vec4(1.0f));
    // The first rect has no texture, so the range takes 7 from the image after it. Four quads make
    // 24; texture 9 then cuts, and the last rect joins it for 12.
    ASSERT_EQ(batch.Ranges().size(), 2u);
    EXPECT_EQ(batch.Ranges()[0].texture, 7u);
    EXPECT_EQ(batch.Ranges()[0].count, 24u);
    EXPECT_EQ(batch.Ranges()[1].texture, 9u);
    EXPECT_EQ(batch.Ranges()[1].first, 24u);
    EXPECT_EQ(batch.Ranges()[1].count, 12u);
}

TEST(UiBatch, PartlyFilledQuadsGetRangesOfTheirOwn) {
    // Only the ranges that hold a partial fill are drawn with the program that shades one.
    UiBatch batch;
    const UiFill half{FillKind::Horizontal, 0.5f, FillOrigin::Left};
    batch.AddRect({0, 0, 10, 10}, glm::vec4(1.0f));
    batch.AddRect({0, 0, 10, 10}, glm::vec4(1.0f), 0.0f, 0.0f, half);
    batch.AddCircle({5, 5}, 5, glm::vec4(1.0f), 0.0f, {FillKind::Radial, 0.25f, FillOrigin::Top});
    batch.AddImage({0, 0, 10, 10}, 7, UiShade::Coverage, {0, 0}, {1, 1}, glm::vec4(1.0f));
    batch.AddRect({0, 0, 10, 10}, glm::vec4(1.0f));
    // The two partial fills share a range although one is horizontal and the other radial: 2
    // quads, count 12. The image after them has no partial fill, so it starts the third.
    ASSERT_EQ(batch.Ranges().size(), 3u);
    EXPECT_FALSE(batch.Ranges()[0].fills);
    EXPECT_EQ(batch.Ranges()[0].count, 6u);
    EXPECT_TRUE(batch.Ranges()[1].fills);
    EXPECT_EQ(batch.Ranges()[1].count, 12u);
    EXPECT_EQ(batch.Ranges()[1].texture, 0u) << "shapes only: drawn without a texture fetch";
    EXPECT_FALSE(batch.Ranges()[2].fills);
    EXPECT_EQ(batch.Ranges()[2].texture, 7u);
    EXPECT_EQ(batch.Ranges()[2].count, 12u);
}

} // namespace
} // namespace engine
