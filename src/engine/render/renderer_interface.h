#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/render/mesh_data.h"
#include "engine/render/render_types.h"
#include "engine/render/ui_space.h"

namespace engine {

/// The drawing layer as the rest of the engine sees it: the GL renderer in a window, the null
/// renderer in headless runs. A frame is BeginFrame, any number of Draw and UI calls, EndFrame.
/// 3D draws are collected and drawn at EndFrame (sky, opaque, transparent); UI calls are drawn
/// after the scene in the order they were made. UI coordinates are 1280x720 reference units
/// (see UiSpace).
class IRenderer {
public:
    virtual ~IRenderer() = default;

    /// Uploads a mesh once; the handle stays valid until Release. Empty meshes give a null handle.
    virtual MeshHandle Upload(const MeshData& mesh) = 0;
    virtual void Release(MeshHandle mesh) = 0;
    /// Uploads `width` x `height` RGBA8 pixels, rows top to bottom.
    virtual TextureHandle UploadTexture(const std::uint8_t* rgba, int width, int height) = 0;
    virtual void ReleaseTexture(TextureHandle texture) = 0;

    virtual void BeginFrame(const FrameSetup& setup) = 0;
    /// Queues a mesh. Skipped when its bounding sphere is outside the view or farther than
    /// `cullDistance` metres from the camera (the caller passes the layer's distance).
    virtual void Draw(MeshHandle mesh, const glm::mat4& model, const Material& material,
                      float cullDistance = kNoCullDistance) = 0;

    /// A rect with optional rounded corners and a partial fill.
    virtual void DrawUiRect(const Rect& rect, const glm::vec4& color, float cornerRadius = 0.0f,
                            const UiFill& fill = {}) = 0;
    /// A texture stretched over the rect, tinted by `color`.
    virtual void DrawUiImage(const Rect& rect, TextureHandle texture, const glm::vec4& color,
                             const UiFill& fill = {}) = 0;
    /// An icon fitted into the square centred in the rect, its shapes in `color`.
    virtual void DrawUiIcon(const IconDrawing& icon, const Rect& rect, const glm::vec4& color) = 0;
    /// UTF-8 text; `pixelSize` is the font's height in reference units.
    virtual void DrawText(std::string_view utf8, glm::vec2 position, float pixelSize, const glm::vec4& color,
                          TextAlign align = {}) = 0;
    virtual TextSize MeasureText(std::string_view utf8, float pixelSize) = 0;

    /// Draws everything queued since BeginFrame.
    virtual void EndFrame() = 0;
    /// Writes the last finished frame to a PNG. Call after EndFrame and before the window swaps.
    virtual bool Screenshot(const std::string& path) = 0;

    virtual const FrameStats& Stats() const = 0;
    /// The reference-to-pixel mapping of the current frame.
    virtual UiSpace Ui() const = 0;
};

} // namespace engine
