#pragma once

#include <cmath>

#include <glm/glm.hpp>

#include "engine/render/render_types.h"

namespace engine {

/// Maps the 1280x720 UI reference space onto a pixel grid.
///
/// The scale matches width and height half and half (the geometric mean of the two ratios), as
/// phone UIs scale with the screen: a 16:9 window shows exactly the reference space; a wider one
/// shows more reference units across and fewer down (a taller one the reverse), so neither
/// direction is squeezed much. The reference space is centred on the window. Origin top-left,
/// y down, in both spaces. Elements anchored to the screen edges must anchor to
/// VisibleReference(), which is the whole window in reference units and may extend past (or fall
/// short of) 0..1280 x 0..720. Header-only so that pointer routing can use it without linking the renderer.
class UiSpace {
public:
    static constexpr float kReferenceWidth = 1280.0f;
    static constexpr float kReferenceHeight = 720.0f;

    UiSpace() = default;
    /// `pixels` is the size of the grid drawn to (the drawable for rendering, the window's own
    /// coordinates for pointer routing).
    explicit UiSpace(glm::vec2 pixels) : pixels_(glm::max(pixels, glm::vec2(1.0f))) {
        scale_ = std::sqrt((pixels_.x / kReferenceWidth) * (pixels_.y / kReferenceHeight));
        offset_ = (pixels_ - glm::vec2(kReferenceWidth, kReferenceHeight) * scale_) * 0.5f;
    }

    glm::vec2 ReferenceToPixels(glm::vec2 reference) const { return offset_ + reference * scale_; }
    glm::vec2 PixelsToReference(glm::vec2 pixels) const { return (pixels - offset_) / scale_; }
    Rect RectToPixels(const Rect& reference) const {
        const glm::vec2 p = ReferenceToPixels(reference.Min());
        return {p.x, p.y, reference.width * scale_, reference.height * scale_};
    }

    /// Pixels per reference unit.
    float Scale() const { return scale_; }
    /// Pixel position of reference (0, 0).
    glm::vec2 Offset() const { return offset_; }
    glm::vec2 PixelSize() const { return pixels_; }
    /// The whole pixel grid expressed in reference units.
    Rect VisibleReference() const {
        const glm::vec2 min = PixelsToReference(glm::vec2(0.0f));
        const glm::vec2 max = PixelsToReference(pixels_);
        return {min.x, min.y, max.x - min.x, max.y - min.y};
    }

private:
    glm::vec2 pixels_{kReferenceWidth, kReferenceHeight};
    float scale_ = 1.0f;
    glm::vec2 offset_{0.0f};
};

} // namespace engine
