/*
 * Stands in for the real renderer in engine tests and keeps lists of what it was asked to do.
 * Mesh, texture, frame and measuring calls go on to an inner NullRenderer, so the handles, stats
 * and text sizes come from there. UI drawing stops here: rectangles are counted, images and icons
 * are listed, and text is dropped. The lists of images and drawn meshes start again with each
 * frame, while the uploads, releases, icons and rectangle count grow for the spy's whole life.
 */
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/render/null_renderer.h"
#include "engine/render/ui_batch.h"
#include "engine/render/ui_icons.h"
#include "engine_support/test_font.h"

namespace testing_support {

using namespace engine;

// Records the UI calls the render module makes, what each icon drawing puts in a batch, the
// textures it uploads and lets go, and the meshes each frame draws.
class UiSpy final : public IRenderer {
public:
    struct IconCall {
        Rect rect;
        int quads = 0;
    };
    struct TextureUpload {
        TextureHandle texture;
        int width = 0;
        int height = 0;
    };
    struct ImageCall {
        Rect rect;
        TextureHandle texture;
        glm::vec4 color{1.0f};
    };

    MeshHandle Upload(const MeshData& mesh) override {
        const MeshHandle handle = inner_.Upload(mesh);
        meshUploads.push_back({handle, mesh.vertices.size()});
        return handle;
    }
    void Release(MeshHandle mesh) override { inner_.Release(mesh); }
    TextureHandle UploadTexture(const std::uint8_t* rgba, int width, int height) override {
        const TextureHandle texture = inner_.UploadTexture(rgba, width, height);
        uploads.push_back({texture, width, height});
        return texture;
    }
    void ReleaseTexture(TextureHandle texture) override {
        released.push_back(texture);
        inner_.ReleaseTexture(texture);
    }
    void BeginFrame(const FrameSetup& setup) override {
        // Cleared at the start of a frame rather than at its end, so a test can still read the
        // last frame's draws after EndFrame.
        images.clear();
        meshesDrawn.clear();
        lastSetup = setup;
        inner_.BeginFrame(setup);
    }
    void Draw(MeshHandle mesh, const glm::mat4& model, const Material& material, float cull) override {
        meshesDrawn.push_back(mesh);
        inner_.Draw(mesh, model, material, cull);
    }
    // The count is not reset by BeginFrame, so a test that wants one frame's rectangles has to
    // take the difference.
    void DrawUiRect(const Rect&, const glm::vec4&, float, const UiFill&) override { ++rects; }
    void DrawUiImage(const Rect& rect, TextureHandle texture, const glm::vec4& color,
                     const UiFill&) override {
        images.push_back({rect, texture, color});
    }
    void DrawUiIcon(const IconDrawing& icon, const Rect& rect, const glm::vec4& color) override {
        // A fresh batch for each call makes QuadCount the quads of this icon alone.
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
    std::vector<TextureUpload> uploads;
    std::vector<TextureHandle> released;
    std::vector<ImageCall> images; // of the frame being drawn, or the last one
    struct MeshUpload {
        MeshHandle handle;
        std::size_t vertices = 0;
    };
    std::vector<MeshUpload> meshUploads;
    std::vector<MeshHandle> meshesDrawn; // of the frame being drawn, or the last one
    FrameSetup lastSetup;

private:
    // Built with the test font, as MeasureText is answered from here.
    NullRenderer inner_{TestFontPath()};
};

} // namespace testing_support
