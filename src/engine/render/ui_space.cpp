/*
 * Converts between reference units and pixels with one uniform scale and a centring offset.
 */
#include "engine/render/ui_space.h"

#include <algorithm>
#include <cmath>

namespace engine {

// At least one pixel each way keeps the scale above zero, which PixelsToReference divides by.
UiSpace::UiSpace(glm::vec2 pixels) : pixels_(glm::max(pixels, glm::vec2(1.0f))) {
    scale_ = std::sqrt((pixels_.x / kReferenceWidth) * (pixels_.y / kReferenceHeight));
    // At 2560x720 the scale is about 1.414 and the offset about (375, -149): extra room across,
    // some cut off above and below.
    offset_ = (pixels_ - glm::vec2(kReferenceWidth, kReferenceHeight) * scale_) * 0.5f;
}

UiRect UiSpace::RectToPixels(const UiRect& r) const {
    const glm::vec2 p = ReferenceToPixels(r.Min());
    return {p.x, p.y, r.width * scale_, r.height * scale_};
}

UiRect UiSpace::VisibleReference() const {
    const glm::vec2 min = PixelsToReference(glm::vec2(0.0f));
    const glm::vec2 max = PixelsToReference(pixels_);
    return {min.x, min.y, max.x - min.x, max.y - min.y};
}

} // namespace engine
