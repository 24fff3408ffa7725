#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/behaviour.h"
#include "engine/core/picture.h"
#include "engine/tween/color_target.h"

namespace engine {

/// How an image shows a partial fillAmount.
enum class FillMethod { None, Horizontal, Vertical, Radial };

/// A coloured rectangle, a named sprite, or a picture tinted by the colour. Disabled, it is
/// neither drawn nor hit.
class Image : public Behaviour, public IColorTarget {
public:
    glm::vec4 color{1.0f};
    /// Name of the sprite the renderer draws; empty draws a plain shape.
    std::string sprite;
    /// A picture to draw instead of the sprite or shape, tinted by `color` (white shows it as it
    /// is). Shared: the renderer uploads each picture object once and lets it go with the object.
    std::shared_ptr<const Picture> picture;
    /// Draws the picture at its own aspect ratio, as large as fits and centred in the rectangle;
    /// otherwise it is stretched over the whole rectangle.
    bool preserveAspect = false;
    FillMethod fillMethod = FillMethod::None;
    /// 0..1; horizontal fills from the left, vertical from the bottom, radial clockwise from the top.
    float fillAmount = 1.0f;
    /// Corner radius in reference units; half the height gives a pill, on a square a circle.
    float cornerRadius = 0.0f;
    /// Whether touches stop at this image (and go to the button or slider it belongs to).
    bool raycastTarget = true;

    void SetFillAmount(float amount);

    glm::vec4 tweenColor() const override { return color; }
    void setTweenColor(glm::vec4 c) override { color = c; }
};

} // namespace engine
