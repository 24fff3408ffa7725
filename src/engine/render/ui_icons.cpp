/*
 * Fits an icon into the largest centred square: 60x40 pixels give a 40-pixel square, 10 from the
 * left.
 */
#include "engine/render/ui_icons.h"

#include <algorithm>

namespace engine {

void AddIcon(UiBatch& batch, const IconDrawing& icon, const Rect& pixels, const glm::vec4& color) {
    const float size = std::min(pixels.width, pixels.height);
    icon(IconCanvas{batch, pixels.Center() - glm::vec2(size * 0.5f), size, color});
}

} // namespace engine
