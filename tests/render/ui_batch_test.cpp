#include <gtest/gtest.h>

#include "engine/render/ui_batch.h"
#include "engine/render/ui_icons.h"
#include "ui_kit/icons.h"

namespace engine {
namespace {

TEST(UiBatch, EveryIconDrawsInsideItsSquare) {
    const UiRect rect{100.0f, 50.0f, 80.0f, 40.0f}; // the icon fits the 40x40 square in the middle
    ASSERT_EQ(GameIcons().size(), 12u);
    for (const GameIcon& icon : GameIcons()) {
        UiBatch batch;
        AddIcon(batch, icon.drawing, rect, glm::vec4(1.0f));
        ASSERT_GT(batch.QuadCount(), 0) << "icon " << icon.sprite;
        for (const UiVertex& v : batch.Vertices()) {
            // Half a pixel of anti-aliasing margin is allowed.
            EXPECT_GE(v.position.x, 120.0f - 0.6f) << "icon " << icon.sprite;
            EXPECT_LE(v.position.x, 160.0f + 0.6f) << "icon " << icon.sprite;
            EXPECT_GE(v.position.y, 50.0f - 0.6f) << "icon " << icon.sprite;
            EXPECT_LE(v.position.y, 90.0f + 0.6f) << "icon " << icon.sprite;
        }
    }
}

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
    EXPECT_EQ(batch.Ranges()[0].count, 24u);
    EXPECT_EQ(batch.Ranges()[1].texture, 9u);
    EXPECT_EQ(batch.Ranges()[1].first, 24u);
    EXPECT_EQ(batch.Ranges()[1].count, 12u);
}

} // namespace
} // namespace engine
