#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/core/behaviour.h"
#include "engine/tween/color_target.h"

namespace engine {

/// Where a text block sits inside its rect.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

/// A label drawn inside its rect. Disabled, it is neither drawn nor hit.
class Text : public Behaviour, public IColorTarget {
public:
    std::string text;
    /// Font size in reference units (the height of a line).
    float fontSize = 24.0f;
    glm::vec4 color{1.0f};
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool raycastTarget = true;

    glm::vec4 tweenColor() const override { return color; }
    void setTweenColor(glm::vec4 c) override { color = c; }
};

} // namespace engine
