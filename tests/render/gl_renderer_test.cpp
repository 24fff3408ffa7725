#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include <SDL.h>
#include <glm/gtc/matrix_transform.hpp>
#include <stb/stb_image.h>

#include "engine/render/renderer.h"
#include "engine/render/ui_icons.h"
#include "engine/render/window.h"
#include "engine_support/test_font.h"
#include "test_meshes.h"

namespace engine {
namespace {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

class PngPixels {
public:
    explicit PngPixels(const std::string& path) { data_ = stbi_load(path.c_str(), &w_, &h_, &channels_, 3); }
    ~PngPixels() { stbi_image_free(data_); }
    bool Loaded() const { return data_ != nullptr; }
    int Width() const { return w_; }
    int Height() const { return h_; }
    Rgb At(glm::vec2 p) const {
        const int x = std::clamp(static_cast<int>(p.x), 0, w_ - 1);
        const int y = std::clamp(static_cast<int>(p.y), 0, h_ - 1);
        const unsigned char* px = data_ + static_cast<std::size_t>((y * w_ + x) * 3);
        return {px[0], px[1], px[2]};
    }

private:
    unsigned char* data_ = nullptr;
    int w_ = 0, h_ = 0, channels_ = 0;
};

Rgb ToRgb(glm::vec3 c) {
    return {static_cast<int>(c.r * 255.0f + 0.5f), static_cast<int>(c.g * 255.0f + 0.5f),
            static_cast<int>(c.b * 255.0f + 0.5f)};
}

bool Near(Rgb a, Rgb b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

std::ostream& operator<<(std::ostream& os, Rgb c) {
    return os << "(" << c.r << "," << c.g << "," << c.b << ")";
}

class GlRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test must not depend on a desktop: force the offscreen path.
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        WindowOptions options;
        options.hidden = true;
        options.vsync = false;
        options.msaaSamples = 0;
        window_ = Window::Create(options);
        if (!window_) {
            GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
        }
        renderer_ = Renderer::Create(*window_, testing_support::TestFontPath());
        ASSERT_TRUE(renderer_);
    }

    // Where a world point lands in the screenshot (pixels, y down).
    glm::vec2 Project(const FrameSetup& setup, glm::vec3 world) const {
        const glm::ivec2 size = window_->DrawableSize();
        const float aspect = static_cast<float>(size.x) / static_cast<float>(size.y);
        const glm::vec4 clip = setup.camera.Projection(aspect) * setup.camera.View() * glm::vec4(world, 1.0f);
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        return {(ndc.x * 0.5f + 0.5f) * static_cast<float>(size.x),
                (0.5f - ndc.y * 0.5f) * static_cast<float>(size.y)};
    }

    std::unique_ptr<Window> window_;
    std::unique_ptr<Renderer> renderer_;
};

TEST_F(GlRendererTest, ScreenshotShowsSkyLitBoxUiRectAndText) {
    EXPECT_EQ(window_->DrawableSize(), glm::ivec2(1280, 720));
    const MeshHandle box = renderer_->Upload(testing::Box(glm::vec3(2.0f)));
    ASSERT_TRUE(box);

    FrameSetup setup;
    setup.camera.position = {0.0f, 2.5f, 6.0f};
    setup.camera.target = {0.0f, 0.5f, 0.0f};
    setup.sky.top = {0.1f, 0.3f, 0.8f};
    setup.sky.horizon = {0.7f, 0.8f, 0.9f};
    setup.sky.bottom = {0.3f, 0.3f, 0.3f};
    setup.sun.direction = {0.0f, -1.0f,
                           0.0f}; // straight down: the top face is lit, the sides only by ambient
    setup.sun.color = {0.6f, 0.6f, 0.6f};
    setup.sun.ambient = {0.4f, 0.4f, 0.4f};

    Material red;
    red.color = {0.9f, 0.2f, 0.1f, 1.0f};
    const glm::vec4 green{0.1f, 0.8f, 0.2f, 1.0f};
    const glm::vec4 yellow{1.0f, 1.0f, 0.0f, 1.0f};
    const Rect panel{900.0f, 480.0f, 300.0f, 160.0f};
    const Rect half{900.0f, 60.0f, 300.0f, 60.0f};
    const glm::vec2 textAt{40.0f, 40.0f};
    const std::string text = "Steelrail 123";

    renderer_->BeginFrame(setup);
    renderer_->Draw(box, glm::mat4(1.0f), red);
    renderer_->Draw(box, glm::translate(glm::mat4(1.0f), {0.0f, 0.0f, 50.0f}), red); // behind the camera
    renderer_->DrawUiRect(panel, green, 24.0f);
    renderer_->DrawUiRect(half, green, 0.0f, {FillKind::Horizontal, 0.5f, FillOrigin::Left});
    renderer_->DrawText(text, textAt, 48.0f, yellow);
    const Rect dial{40.0f, 150.0f, 100.0f, 100.0f};
    renderer_->DrawUiRect(dial, green, 50.0f, {FillKind::Radial, 0.25f, FillOrigin::Top});
    const glm::vec4 white(1.0f);
    const IconDrawing icons[] = {
        [](const IconCanvas& c) { c.Disc(0.5f, 0.5f, 0.4f); },
        [](const IconCanvas& c) { c.Box(0.2f, 0.2f, 0.8f, 0.8f, 0.1f); },
        [](const IconCanvas& c) {
            c.Tri({0.5f, 0.1f}, {0.9f, 0.9f}, {0.1f, 0.9f});
        },
        [](const IconCanvas& c) {
            c.Bar({0.5f, 0.5f}, 0.8f, 0.15f, 0.7f);
        },
    };
    for (std::size_t i = 0; i < std::size(icons); ++i) {
        const float x = 40.0f + static_cast<float>(i) * 70.0f;
        renderer_->DrawUiIcon(icons[i], {x, 600.0f, 60.0f, 60.0f}, white);
    }
    renderer_->EndFrame();

    EXPECT_EQ(renderer_->Stats().drawCalls, 1);
    EXPECT_EQ(renderer_->Stats().instances, 1);
    EXPECT_EQ(renderer_->Stats().culled, 1);
    EXPECT_GT(renderer_->Stats().uiQuads, static_cast<int>(text.size()));

    const std::string path = (std::filesystem::path(::testing::TempDir()) / "render_scene.png").string();
    ASSERT_TRUE(renderer_->Screenshot(path));
    window_->Swap();
    const PngPixels image(path);
    ASSERT_TRUE(image.Loaded());
    ASSERT_EQ(image.Width(), 1280);
    ASSERT_EQ(image.Height(), 720);

    // Sky: at the top, between the horizon and the top colours and clearly away from the horizon.
    const Rgb sky = image.At({640.0f, 2.0f});
    const Rgb top = ToRgb(setup.sky.top);
    const Rgb horizon = ToRgb(setup.sky.horizon);
    EXPECT_LE(sky.r, horizon.r - 20) << sky;
    EXPECT_GE(sky.r, top.r - 2) << sky;
    EXPECT_GE(sky.b, sky.r) << sky;

    // Box: the top face takes sun and ambient, the front face ambient only.
    const Rgb topFace = image.At(Project(setup, {0.0f, 1.0f, 0.2f}));
    const Rgb frontFace = image.At(Project(setup, {0.0f, 0.0f, 1.0f}));
    EXPECT_TRUE(Near(topFace, ToRgb(glm::vec3(red.color) * 1.0f), 4)) << topFace;
    EXPECT_TRUE(Near(frontFace, ToRgb(glm::vec3(red.color) * 0.4f), 4)) << frontFace;

    // UI rect: its colour at the centre, but not in the rounded-off corner.
    const UiSpace ui = renderer_->Ui();
    EXPECT_TRUE(Near(image.At(ui.ReferenceToPixels(panel.Center())), ToRgb(green)))
        << image.At(ui.ReferenceToPixels(panel.Center()));
    EXPECT_FALSE(Near(image.At(ui.ReferenceToPixels(panel.Min() + glm::vec2(1.0f))), ToRgb(green), 40));
    // Half filled from the left.
    EXPECT_TRUE(Near(image.At(ui.ReferenceToPixels({975.0f, 90.0f})), ToRgb(green)));
    EXPECT_FALSE(Near(image.At(ui.ReferenceToPixels({1125.0f, 90.0f})), ToRgb(green), 40));

    // A quarter of a dial swept clockwise from twelve o'clock fills only the top-right quadrant.
    const auto dialAt = [&](float x, float y) {
        return image.At(ui.ReferenceToPixels(dial.Min() + glm::vec2(x, y)));
    };
    EXPECT_TRUE(Near(dialAt(70.0f, 30.0f), ToRgb(green)));
    EXPECT_FALSE(Near(dialAt(30.0f, 30.0f), ToRgb(green), 40));
    EXPECT_FALSE(Near(dialAt(70.0f, 70.0f), ToRgb(green), 40));

    // Text: yellow pixels inside the measured block, none outside it.
    const TextSize size = renderer_->MeasureText(text, 48.0f);
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 800; ++x) {
            const Rgb c = image.At({static_cast<float>(x), static_cast<float>(y)});
            if (c.r > 200 && c.g > 200 && c.b < 80) {
                const float fx = static_cast<float>(x);
                const float fy = static_cast<float>(y);
                const bool inBlock = fx >= textAt.x - 2 && fx <= textAt.x + size.width + 2 &&
                                     fy >= textAt.y - 2 && fy <= textAt.y + size.height + 2;
                ++(inBlock ? inside : outside);
            }
        }
    }
    EXPECT_GT(inside, 500);
    EXPECT_EQ(outside, 0);
}

TEST_F(GlRendererTest, InstancesEmissionAndFogShowUp) {
    const MeshHandle box = renderer_->Upload(testing::Box(glm::vec3(1.0f)));
    FrameSetup setup;
    setup.camera.position = {0.0f, 0.0f, 10.0f};
    setup.camera.target = {0.0f, 0.0f, 0.0f};
    setup.sun.color = glm::vec3(0.0f);
    setup.sun.ambient = glm::vec3(0.0f);
    setup.fog = {FogMode::Linear, {0.0f, 0.0f, 1.0f}, 15.0f, 30.0f, 0.0f};
    setup.pointLights[0] = {{3.0f, -2.0f, 2.0f}, {1.0f, 1.0f, 1.0f}, 4.0f};
    setup.pointLightCount = 1;

    Material dark;
    dark.color = {1.0f, 1.0f, 1.0f, 1.0f};
    Material lamp = dark;
    lamp.emissive = {1.0f, 0.5f, 0.0f};
    lamp.emissiveStrength = 1.0f;

    renderer_->BeginFrame(setup);
    for (int i = 0; i < 100; ++i) {
        renderer_->Draw(box,
                        glm::translate(glm::mat4(1.0f), {-3.0f + static_cast<float>(i % 10) * 0.2f, 2.0f,
                                                         -static_cast<float>(i / 10) * 0.1f}),
                        dark);
    }
    renderer_->Draw(box, glm::mat4(1.0f), lamp);
    renderer_->Draw(box, glm::translate(glm::mat4(1.0f), {3.0f, 0.0f, -20.0f}), dark); // deep in the fog
    renderer_->Draw(box, glm::translate(glm::mat4(1.0f), {3.0f, -2.0f, 0.0f}), dark);  // by the head light
    renderer_->EndFrame();
    EXPECT_EQ(renderer_->Stats().drawCalls, 2);
    EXPECT_EQ(renderer_->Stats().instances, 103);

    const std::string path = (std::filesystem::path(::testing::TempDir()) / "render_lamps.png").string();
    ASSERT_TRUE(renderer_->Screenshot(path));
    const PngPixels image(path);
    ASSERT_TRUE(image.Loaded());
    EXPECT_TRUE(Near(image.At(Project(setup, {0.0f, 0.0f, 0.5f})), {255, 128, 0}, 3)) << "emissive lamp";
    EXPECT_TRUE(Near(image.At(Project(setup, {-3.0f, 2.0f, 0.5f})), {0, 0, 0}, 3))
        << "out of the light's range";
    const Rgb lit = image.At(Project(setup, {3.0f, -2.0f, 0.5f}));
    EXPECT_GT(lit.r, 120) << lit;
    EXPECT_TRUE(Near(lit, {lit.r, lit.r, lit.r}, 2)) << "white light on a white box: " << lit;
    // 30 m away with fog ending at 30 m: a mix that is mostly fog.
    const Rgb fogged = image.At(Project(setup, {3.0f, 0.0f, -19.5f}));
    EXPECT_GT(fogged.b, 200) << fogged;
    EXPECT_LT(fogged.r, 30) << fogged;
}

TEST_F(GlRendererTest, TheWorldIsLeftHandedOnScreen) {
    // Looking along +Z from the origin, world -X is the viewer's left: it must be the screen's left.
    const MeshHandle box = renderer_->Upload(testing::Box(glm::vec3(2.0f)));
    // Two squares seen from the same side: one faces the camera, the other faces away and must be
    // culled, whichever way the camera's handedness turns the screen winding.
    const MeshHandle towards = renderer_->Upload(testing::Quad({0.0f, 0.0f, -1.0f}, 2.0f));
    const MeshHandle away = renderer_->Upload(testing::Quad({0.0f, 0.0f, 1.0f}, 2.0f));
    FrameSetup setup;
    setup.camera.position = {0.0f, 0.0f, 0.0f};
    setup.camera.target = {0.0f, 0.0f, 1.0f};
    // Sun from the +X side, level: the boxes' +X faces are lit, their -X faces get ambient only.
    setup.sun.direction = {-1.0f, 0.0f, 0.0f};
    setup.sun.color = glm::vec3(0.5f);
    setup.sun.ambient = glm::vec3(0.5f);
    Material red;
    red.color = {1.0f, 0.0f, 0.0f, 1.0f};
    Material blue;
    blue.color = {0.0f, 0.0f, 1.0f, 1.0f};
    Material green;
    green.color = {0.0f, 1.0f, 0.0f, 1.0f};

    renderer_->BeginFrame(setup);
    renderer_->Draw(box, glm::translate(glm::mat4(1.0f), {-5.0f, 0.0f, 20.0f}), red);
    renderer_->Draw(box, glm::translate(glm::mat4(1.0f), {5.0f, 0.0f, 20.0f}), blue);
    renderer_->Draw(towards, glm::translate(glm::mat4(1.0f), {-2.0f, 4.0f, 20.0f}), green);
    renderer_->Draw(away, glm::translate(glm::mat4(1.0f), {2.0f, 4.0f, 20.0f}), green);
    renderer_->EndFrame();
    const std::string path = (std::filesystem::path(::testing::TempDir()) / "render_sides.png").string();
    ASSERT_TRUE(renderer_->Screenshot(path));
    const PngPixels image(path);
    ASSERT_TRUE(image.Loaded());

    struct Pixels {
        int count = 0;
        double sumX = 0.0;
        int brightest = 0;
        int darkest = 255;
    };
    Pixels reds, blues, greens;
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            const Rgb c = image.At({static_cast<float>(x), static_cast<float>(y)});
            Pixels* p = nullptr;
            int level = 0;
            if (c.r > 100 && c.g < 20 && c.b < 20) {
                p = &reds;
                level = c.r;
            } else if (c.b > 100 && c.r < 20 && c.g < 20) {
                p = &blues;
                level = c.b;
            } else if (c.g > 100 && c.r < 20 && c.b < 20) {
                p = &greens;
                level = c.g;
            }
            if (p) {
                ++p->count;
                p->sumX += x;
                p->brightest = std::max(p->brightest, level);
                p->darkest = std::min(p->darkest, level);
            }
        }
    }
    const double middle = 0.5 * image.Width();
    ASSERT_GT(reds.count, 100);
    ASSERT_GT(blues.count, 100);
    EXPECT_LT(reds.sumX / reds.count, middle) << "red box at world -X";
    EXPECT_GT(blues.sumX / blues.count, middle) << "blue box at world +X";
    // The camera sees the inner flank of each box: the red box's +X flank faces the sun, the blue
    // box's -X flank does not, and the faces towards the camera are side-on to it.
    EXPECT_GE(reds.brightest, 250);
    EXPECT_LE(blues.brightest, 132);
    // Only the square facing the camera is drawn, and it is the one on the left.
    ASSERT_GT(greens.count, 100);
    EXPECT_LT(greens.sumX / greens.count, middle);
    EXPECT_TRUE(Near(image.At(Project(setup, {-2.0f, 4.0f, 20.0f})), {0, 128, 0}, 3))
        << image.At(Project(setup, {-2.0f, 4.0f, 20.0f}));
    EXPECT_FALSE(Near(image.At(Project(setup, {2.0f, 4.0f, 20.0f})), {0, 128, 0}, 60)) << "culled";
}

TEST_F(GlRendererTest, FollowsTheWindowSizeAfterAResize) {
    SDL_SetWindowSize(window_->Handle(), 640, 480);
    const glm::ivec2 size = window_->DrawableSize();
    if (size != glm::ivec2(640, 480)) {
        GTEST_SKIP() << "this video driver does not resize (" << window_->VideoDriver() << ")";
    }
    const glm::vec4 green{0.1f, 0.8f, 0.2f, 1.0f};
    renderer_->BeginFrame({});
    renderer_->DrawUiRect({600.0f, 320.0f, 80.0f, 80.0f}, green);
    renderer_->EndFrame();
    const std::string path = (std::filesystem::path(::testing::TempDir()) / "render_small.png").string();
    ASSERT_TRUE(renderer_->Screenshot(path));
    const PngPixels image(path);
    ASSERT_TRUE(image.Loaded());
    EXPECT_EQ(image.Width(), 640);
    EXPECT_EQ(image.Height(), 480);
    // 640x480 is taller than 16:9, so the reference centre sits in the window centre at a smaller
    // scale; the 80-unit square must be there and not at its 1280x720 position.
    EXPECT_TRUE(Near(image.At({320.0f, 240.0f}), ToRgb(green)));
    EXPECT_TRUE(Near(image.At(renderer_->Ui().ReferenceToPixels({605.0f, 325.0f})), ToRgb(green)));
    EXPECT_FALSE(Near(image.At(renderer_->Ui().ReferenceToPixels({590.0f, 325.0f})), ToRgb(green), 40));
}

// Each batch is drawn with a program compiled for its texture, the frame's fog and its light
// count; every one of them must build and shade as the others do.
TEST_F(GlRendererTest, EverySpecialisedProgramShadesItsBatch) {
    const MeshHandle box = renderer_->Upload(testing::Box(glm::vec3(2.0f)));
    const std::uint8_t red[4] = {255, 0, 0, 255};
    const TextureHandle texture = renderer_->UploadTexture(red, 1, 1);
    ASSERT_TRUE(texture);
    const glm::vec3 fogColor{0.0f, 0.0f, 1.0f};
    const glm::vec3 front{0.0f, 0.0f, 1.0f}; // 9 m from the camera
    const float distance = 9.0f;
    const std::string path = (std::filesystem::path(::testing::TempDir()) / "render_programs.png").string();
    for (bool textured : {false, true}) {
        for (FogMode fog : {FogMode::None, FogMode::Linear, FogMode::Exponential}) {
            for (int lights : {0, 1, kMaxPointLights}) {
                SCOPED_TRACE(::testing::Message() << "textured " << textured << ", fog "
                                                  << static_cast<int>(fog) << ", lights " << lights);
                FrameSetup setup;
                setup.camera.position = {0.0f, 0.0f, 10.0f};
                setup.camera.target = {0.0f, 0.0f, 0.0f};
                setup.sun.color = glm::vec3(0.0f);
                setup.sun.ambient = glm::vec3(0.3f);
                // Half fog on the front face either way.
                setup.fog = {fog, fogColor, 0.0f, 2.0f * distance, std::log(2.0f) / distance};
                setup.pointLightCount = lights;
                for (int i = 0; i < lights; ++i) {
                    setup.pointLights[i] = {{0.0f, 0.0f, 3.0f}, glm::vec3(0.05f), 1000.0f};
                }
                Material material;
                material.texture = textured ? texture : TextureHandle{};
                renderer_->BeginFrame(setup);
                renderer_->Draw(box, glm::mat4(1.0f), material);
                renderer_->EndFrame();
                ASSERT_TRUE(renderer_->Screenshot(path));
                const PngPixels image(path);
                ASSERT_TRUE(image.Loaded());

                const glm::vec3 base = textured ? glm::vec3(1.0f, 0.0f, 0.0f) : glm::vec3(1.0f);
                glm::vec3 expected = base * (0.3f + 0.05f * static_cast<float>(lights));
                if (fog != FogMode::None) {
                    expected = glm::mix(expected, fogColor, 0.5f);
                }
                const Rgb seen = image.At(Project(setup, front));
                EXPECT_TRUE(Near(seen, ToRgb(expected), 4)) << seen << " expected " << ToRgb(expected);
            }
        }
    }
}

// The sky goes in after the opaque meshes; glass must still be drawn over it, not under it.
TEST_F(GlRendererTest, GlassBlendsOverTheSky) {
    const MeshHandle box = renderer_->Upload(testing::Box(glm::vec3(2.0f)));
    FrameSetup setup;
    setup.camera.position = {0.0f, 0.0f, 10.0f};
    setup.camera.target = {0.0f, 0.0f, 0.0f};
    setup.sun.color = glm::vec3(0.0f);
    setup.sun.ambient = glm::vec3(1.0f);
    setup.sky.top = setup.sky.horizon = setup.sky.bottom = {0.0f, 0.8f, 0.0f};
    Material glass;
    glass.color = {1.0f, 0.0f, 0.0f, 0.5f};
    Material wall; // opaque, behind the glass on the left only
    wall.color = {0.0f, 0.0f, 1.0f, 1.0f};

    renderer_->BeginFrame(setup);
    renderer_->Draw(box, glm::scale(glm::mat4(1.0f), {4.0f, 1.0f, 1.0f}), glass);
    renderer_->Draw(box, glm::translate(glm::mat4(1.0f), {-3.0f, 0.0f, -4.0f}), wall);
    renderer_->EndFrame();
    const std::string path = (std::filesystem::path(::testing::TempDir()) / "render_glass.png").string();
    ASSERT_TRUE(renderer_->Screenshot(path));
    const PngPixels image(path);
    ASSERT_TRUE(image.Loaded());
    // Two faces of glass over the sky, and over the wall.
    const Rgb overSky = image.At(Project(setup, {2.0f, 0.0f, 1.0f}));
    const Rgb overWall = image.At(Project(setup, {-1.8f, 0.0f, 1.0f}));
    EXPECT_TRUE(Near(overSky, ToRgb({0.75f, 0.2f, 0.0f}), 4)) << overSky;
    EXPECT_TRUE(Near(overWall, ToRgb({0.75f, 0.0f, 0.25f}), 4)) << overWall;
    EXPECT_TRUE(Near(image.At({2.0f, 2.0f}), ToRgb(setup.sky.top), 2)) << "open sky";
}

// Frames are paced by the GL's own progress: a frame's commands go in only once the GL has
// finished the frame swapped before it.
TEST_F(GlRendererTest, DrawingWaitsForTheSwappedFrame) {
    EXPECT_FALSE(window_->WaitForSwappedFrame()) << "nothing swapped yet";
    renderer_->BeginFrame({});
    renderer_->EndFrame();
    EXPECT_EQ(window_->FramesFinished(), 0);
    window_->Swap();
    renderer_->BeginFrame({});
    renderer_->EndFrame();
    EXPECT_EQ(window_->FramesFinished(), 1) << "the second frame waited for the first";
    window_->Swap();
    EXPECT_TRUE(window_->WaitForSwappedFrame());
    EXPECT_FALSE(window_->WaitForSwappedFrame()) << "each frame is waited for once";
    EXPECT_EQ(window_->FramesFinished(), 2);
}

TEST_F(GlRendererTest, ScreenshotFailuresAreReported) {
    EXPECT_FALSE(renderer_->Screenshot(::testing::TempDir() + "/early.png")) << "no frame drawn yet";
    renderer_->BeginFrame({});
    renderer_->EndFrame();
    EXPECT_FALSE(renderer_->Screenshot("/nonexistent-dir/shot.png"));
}

} // namespace
} // namespace engine
