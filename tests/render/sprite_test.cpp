/*
 * Runs one engine frame with two UI images and checks what the render module hands to a recording
 * spy: an icon for a registered sprite name, a plain rectangle for an unknown one. The fixture
 * builds the engine, its modules and a canvas; the test registers the sprite and adds the images
 * before it runs the frame.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/render/render_module.h"
#include "engine/render/ui_icons.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_module.h"
#include "engine_support/ui_spy.h"

namespace engine {
namespace {

class SpriteTest : public ::testing::Test {
protected:
    SpriteTest() : render(engine.AddModule<RenderModule>(spy)) {
        engine.AddModule<UiModule>(engine);
        canvas = engine.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
    }

    // An image showing `sprite`, the i-th of a row of 50x50 squares.
    void AddImage(const std::string& sprite, int i) {
        GameObject* go = engine.CreateObject("Image" + std::to_string(i), &canvas->transform());
        go->AddComponent<RectTransform>()->SetFixed(
            {0.0f, 1.0f}, {10.0f + 60.0f * static_cast<float>(i), -20.0f}, {50.0f, 50.0f});
        go->AddComponent<Image>()->sprite = sprite;
    }

    // The order matters: the spy and the engine must exist before `render` is bound in the
    // constructor, and the spy has to outlive the engine that draws into it.
    testing_support::UiSpy spy;
    Engine engine;
    RenderModule& render;
    GameObject* canvas = nullptr;
};

TEST_F(SpriteTest, RegisteredSpritesDrawTheirIconOthersAPlainRect) {
    render.RegisterSprite("dot", [](const IconCanvas& c) { c.Disc(0.5f, 0.5f, 0.25f); });
    AddImage("dot", 0);
    AddImage("not_registered", 1);
    engine.Frame(1.0f / 60.0f);
    ASSERT_EQ(spy.icons.size(), 1u);
    EXPECT_EQ(spy.icons[0].quads, 1);
    // Image 0 sits at 10 + 60 * 0 = 10; its -20 offset from the top anchor comes out as 20
    // measured downwards.
    EXPECT_FLOAT_EQ(spy.icons[0].rect.x, 10.0f);
    EXPECT_FLOAT_EQ(spy.icons[0].rect.y, 20.0f);
    EXPECT_FLOAT_EQ(spy.icons[0].rect.width, 50.0f);
    EXPECT_EQ(spy.rects, 1);
}

} // namespace
} // namespace engine
