/*
 * Goes through the motions of rendering without producing pixels: uploads yield numbered handles,
 * 3D draws are collected in a draw list, and UI calls are only counted. BeginFrame resets the
 * counting and EndFrame turns it into statistics, so drawing belongs between the two.
 */
#include "engine/render/null_renderer.h"

#include "engine/core/log.h"

namespace engine {

NullRenderer::NullRenderer(const std::string& fontPath, glm::vec2 pixels)
    : uiSpace_(pixels), font_(Font::Load(fontPath)) {}

MeshHandle NullRenderer::Upload(const MeshData& mesh) {
    if (mesh.empty()) {
        return {};
    }
    // Numbers only count up, so releasing a mesh does not free its number for the next upload.
    const MeshHandle handle{nextMesh_++};
    draws_.SetMeshBounds(handle, ComputeBoundingSphere(mesh));
    return handle;
}

void NullRenderer::Release(MeshHandle mesh) {
    draws_.RemoveMesh(mesh);
}

TextureHandle NullRenderer::UploadTexture(const std::uint8_t* rgba, int width, int height) {
    if (!rgba || width <= 0 || height <= 0) {
        return {};
    }
    return {nextTexture_++};
}

void NullRenderer::BeginFrame(const FrameSetup& setup) {
    const glm::vec2 pixels = uiSpace_.PixelSize();
    // The aspect ratio comes from the pretended size, 1280 by 720 giving about 1.78, so the height
    // must not be zero.
    draws_.Begin(setup.camera.Projection(pixels.x / pixels.y) * setup.camera.View(), setup.camera.position);
    uiElements_ = 0;
}

void NullRenderer::Draw(MeshHandle mesh, const glm::mat4& model, const Material& material,
                        float cullDistance) {
    draws_.Add(mesh, model, material, cullDistance);
}

TextSize NullRenderer::MeasureText(std::string_view utf8, float pixelSize) {
    return font_ ? font_->Measure(utf8, pixelSize) : TextSize{};
}

void NullRenderer::EndFrame() {
    // Batches and the culled count are read only after this call.
    draws_.Build();
    stats_ = {};
    stats_.drawCalls = static_cast<int>(draws_.Batches().size());
    stats_.instances = static_cast<int>(draws_.Instances().size());
    stats_.culled = draws_.Culled();
    stats_.uiElements = uiElements_;
}

bool NullRenderer::Screenshot(const std::string& path) {
    Log("render")->warn("no screenshot {}: the headless renderer draws no pixels", path);
    return false;
}

} // namespace engine
