#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/draw_list.h"
#include "engine/render/font.h"
#include "engine/render/renderer_interface.h"

namespace engine {

/// Renderer for headless runs: draws nothing, but culls and batches like the GL renderer so the
/// frame statistics match, and measures text with the real font so layouts do not change.
class NullRenderer final : public IRenderer {
public:
    /// `pixels` is the size the UI mapping pretends to draw to.
    /// Text is measured with the font at `fontPath`.
    explicit NullRenderer(const std::string& fontPath, glm::vec2 pixels = {1280.0f, 720.0f});

    MeshHandle Upload(const MeshData& mesh) override;
    void Release(MeshHandle mesh) override;
    TextureHandle UploadTexture(const std::uint8_t* rgba, int width, int height) override;
    void ReleaseTexture(TextureHandle) override {}

    void BeginFrame(const FrameSetup& setup) override;
    void Draw(MeshHandle mesh, const glm::mat4& model, const Material& material,
              float cullDistance = kNoCullDistance) override;
    void DrawUiRect(const Rect&, const glm::vec4&, float = 0.0f, const UiFill& = {}) override {
        ++uiElements_;
    }
    void DrawUiImage(const Rect&, TextureHandle, const glm::vec4&, const UiFill& = {}) override {
        ++uiElements_;
    }
    void DrawUiIcon(const IconDrawing&, const Rect&, const glm::vec4&) override { ++uiElements_; }
    void DrawText(std::string_view, glm::vec2, float, const glm::vec4&, TextAlign = {}) override {
        ++uiElements_;
    }
    TextSize MeasureText(std::string_view utf8, float pixelSize) override;
    void EndFrame() override;
    /// There are no pixels: logs and returns false.
    bool Screenshot(const std::string& path) override;

    const FrameStats& Stats() const override { return stats_; }
    UiSpace Ui() const override { return uiSpace_; }
    /// The 3D draws of the last frame, for tests.
    const DrawList& Draws() const { return draws_; }

private:
    UiSpace uiSpace_;
    DrawList draws_;
    std::unique_ptr<Font> font_;
    std::uint32_t nextMesh_ = 1;
    std::uint32_t nextTexture_ = 1;
    int uiElements_ = 0;
    FrameStats stats_;
};

} // namespace engine
