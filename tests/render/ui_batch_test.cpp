/*
 * Builds one UI batch from mixed rectangles and images and checks that it is cut into few draw
 * ranges: a rectangle joins whichever range is open, and a new range starts when an image brings a
 * different texture.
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
    ASSERT_EQ(batch.Ranges().size(), 2u);
    EXPECT_EQ(batch.Ranges()[0].texture, 7u);
    // Four quads of six elements each, including the rectangle added before any texture was known.
    EXPECT_EQ(batch.Ranges()[0].count, 24u);
    EXPECT_EQ(batch.Ranges()[1].texture, 9u);
    EXPECT_EQ(batch.Ranges()[1].first, 24u);
    EXPECT_EQ(batch.Ranges()[1].count, 12u);
}

} // namespace
} // namespace engine
