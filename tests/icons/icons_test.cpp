// The game's icons: each fits its square, and every one is registered under its sprite name.

#include <string>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/render/render_module.h"
#include "engine/render/ui_batch.h"
#include "engine/render/ui_icons.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_module.h"
#include "engine_support/ui_spy.h"
#include "ui_kit/icons.h"

namespace engine {
namespace {

TEST(GameIcons, EveryIconDrawsInsideItsSquare) {
    // The square's side is the shorter side, 40, and half of the spare width, 20, goes on each
    // side: x from 120 to 160 and y from 50 to 90, the limits checked below.
    const Rect rect{100.0f, 50.0f, 80.0f, 40.0f}; // the icon fits the 40x40 square in the middle
    // Fixes the number of icons, so adding or removing one means changing this too.
    ASSERT_EQ(GameIcons().size(), 12u);
    for (const GameIcon& icon : GameIcons()) {
        UiBatch batch;
        AddIcon(batch, icon.drawing, rect, glm::vec4(1.0f));
        // An icon that drew nothing would pass the vertex checks below, as there would be no
        // vertices to fail them.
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

TEST(GameIcons, TheGameRegistersEveryIconUnderItsSpriteName) {
    testing_support::UiSpy spy;
    Engine engine;
    RenderModule& render = engine.AddModule<RenderModule>(spy);
    engine.AddModule<UiModule>(engine);
    GameObject* canvas = engine.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    RegisterGameIcons(render);
    const auto icons = GameIcons();
    for (std::size_t i = 0; i < icons.size(); ++i) {
        GameObject* go = engine.CreateObject("Image" + std::to_string(i), &canvas->transform());
        // Icons 50 wide at steps of 60 do not overlap, and each x (10, 70, 130, ...) tells which
        // image a recorded icon belongs to.
        go->AddComponent<RectTransform>()->SetFixed(
            {0.0f, 1.0f}, {10.0f + 60.0f * static_cast<float>(i), -20.0f}, {50.0f, 50.0f});
        go->AddComponent<Image>()->sprite = std::string(icons[i].sprite);
    }
    engine.Frame(1.0f / 60.0f);
    // No image may come out as a plain rectangle in place of its icon.
    EXPECT_EQ(spy.rects, 0);
    // Must hold before the loop below uses the same index for both lists.
    ASSERT_EQ(spy.icons.size(), icons.size());
    for (std::size_t i = 0; i < icons.size(); ++i) {
        SCOPED_TRACE(icons[i].sprite);
        EXPECT_FLOAT_EQ(spy.icons[i].rect.x, 10.0f + 60.0f * static_cast<float>(i));
        UiBatch expected;
        AddIcon(expected, icons[i].drawing, spy.icons[i].rect, glm::vec4(1.0f));
        // Drawing the same icon directly into the same rectangle gives the quad count to expect,
        // so a name registered with a drawing of a different count is caught.
        EXPECT_EQ(spy.icons[i].quads, expected.QuadCount());
    }
}

} // namespace
} // namespace engine
