#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/identity.h"
#include "engine/core/engine.h"
#include "engine/render/null_renderer.h"
#include "engine/render/render_module.h"
#include "engine/render/ui_icons.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_module.h"
#include "ui_kit/icons.h"

namespace engine {
namespace {

// Records the UI calls the render module makes and what each icon drawing puts in a batch.
class UiSpy final : public IRenderer {
public:
    struct IconCall {
        UiRect rect;
        int quads = 0;
    };

    MeshHandle Upload(const MeshData& mesh) override { return inner_.Upload(mesh); }
    void Release(MeshHandle mesh) override { inner_.Release(mesh); }
    TextureHandle UploadTexture(const std::uint8_t* rgba, int width, int height) override {
        return inner_.UploadTexture(rgba, width, height);
    }
    void ReleaseTexture(TextureHandle texture) override { inner_.ReleaseTexture(texture); }
    void BeginFrame(const FrameSetup& setup) override { inner_.BeginFrame(setup); }
    void Draw(MeshHandle mesh, const glm::mat4& model, const Material& material, float cull) override {
        inner_.Draw(mesh, model, material, cull);
    }
    void DrawUiRect(const UiRect&, const glm::vec4&, float, const UiFill&) override { ++rects; }
    void DrawUiImage(const UiRect&, TextureHandle, const glm::vec4&, const UiFill&) override {}
    void DrawUiIcon(const IconDrawing& icon, const UiRect& rect, const glm::vec4& color) override {
        UiBatch batch;
        AddIcon(batch, icon, rect, color);
        icons.push_back({rect, batch.QuadCount()});
    }
    void DrawText(std::string_view, glm::vec2, float, const glm::vec4&, TextAlign) override {}
    TextSize MeasureText(std::string_view utf8, float pixelSize) override {
        return inner_.MeasureText(utf8, pixelSize);
    }
    void EndFrame() override { inner_.EndFrame(); }
    bool Screenshot(const std::string& path) override { return inner_.Screenshot(path); }
    const FrameStats& Stats() const override { return inner_.Stats(); }
    UiSpace Ui() const override { return inner_.Ui(); }

    std::vector<IconCall> icons;
    int rects = 0;

private:
    NullRenderer inner_{app::FontPath()};
};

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

    UiSpy spy;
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
    EXPECT_FLOAT_EQ(spy.icons[0].rect.x, 10.0f);
    EXPECT_FLOAT_EQ(spy.icons[0].rect.y, 20.0f);
    EXPECT_FLOAT_EQ(spy.icons[0].rect.width, 50.0f);
    EXPECT_EQ(spy.rects, 1);
}

TEST_F(SpriteTest, TheGameRegistersEveryIconUnderItsSpriteName) {
    RegisterGameIcons(render);
    const auto icons = GameIcons();
    for (std::size_t i = 0; i < icons.size(); ++i) {
        AddImage(std::string(icons[i].sprite), static_cast<int>(i));
    }
    engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(spy.rects, 0);
    ASSERT_EQ(spy.icons.size(), icons.size());
    for (std::size_t i = 0; i < icons.size(); ++i) {
        SCOPED_TRACE(icons[i].sprite);
        EXPECT_FLOAT_EQ(spy.icons[i].rect.x, 10.0f + 60.0f * static_cast<float>(i));
        UiBatch expected;
        AddIcon(expected, icons[i].drawing, spy.icons[i].rect, glm::vec4(1.0f));
        EXPECT_EQ(spy.icons[i].quads, expected.QuadCount());
    }
}

} // namespace
} // namespace engine
