#pragma once

#include <glm/glm.hpp>

#include "engine/render/render_types.h"

namespace engine {

/// Maps the 1280x720 UI reference space onto a pixel grid.
///
/// The scale blends width and height matching half and half (the geometric mean of the two
/// ratios), like a phone UI scaled with the screen size: a 16:9 window shows exactly the reference
/// space, a wider one shows extra room left and right, a taller one extra room above and below.
/// The reference space is centred on the window. Origin top-left, y down, in both spaces.
/// Elements anchored to the screen edges should use VisibleReference(), which may extend past
/// 0..1280 / 0..720.
class UiSpace {
public:
    static constexpr float kReferenceWidth = 1280.0f;
    static constexpr float kReferenceHeight = 720.0f;

    UiSpace() = default;
    /// `pixels` is the size of the grid drawn to (the drawable for rendering, the window's own
    /// coordinates for pointer routing).
    explicit UiSpace(glm::vec2 pixels);

    glm::vec2 ReferenceToPixels(glm::vec2 reference) const { return offset_ + reference * scale_; }
    glm::vec2 PixelsToReference(glm::vec2 pixels) const { return (pixels - offset_) / scale_; }
    UiRect RectToPixels(const UiRect& reference) const;

    /// Pixels per reference unit.
    float Scale() const { return scale_; }
    /// Pixel position of reference (0, 0).
    glm::vec2 Offset() const { return offset_; }
    glm::vec2 PixelSize() const { return pixels_; }
    /// The whole pixel grid expressed in reference units.
    UiRect VisibleReference() const;

private:
    glm::vec2 pixels_{kReferenceWidth, kReferenceHeight};
    float scale_ = 1.0f;
    glm::vec2 offset_{0.0f};
};

} // namespace engine
