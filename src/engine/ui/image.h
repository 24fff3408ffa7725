#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/core/behaviour.h"
#include "engine/tween/color_target.h"

namespace engine {

/// How an image shows a partial fillAmount.
enum class FillMethod { None, Horizontal, Vertical, Radial };

/// A coloured (optionally sprite-textured) rectangle. Disabled, it is neither drawn nor hit.
class Image : public Behaviour, public IColorTarget {
public:
    glm::vec4 color{1.0f};
    /// Name of the sprite the renderer draws; empty draws a plain shape.
    std::string sprite;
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
