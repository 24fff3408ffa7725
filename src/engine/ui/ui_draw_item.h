#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/ui/image.h"
#include "engine/ui/rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace engine {

class Component;

enum class UiDrawKind { Image, Text, Slider };

/// One thing for the renderer to draw, in reference space. Items come in draw order: later items
/// are drawn over earlier ones.
struct UiDrawItem {
    UiDrawKind kind = UiDrawKind::Image;
    Rect rect;
    /// Set inside a scroll view: draw only the part inside `clip`.
    bool clipped = false;
    Rect clip;
    glm::vec4 color{1.0f};

    // Image
    std::string sprite;
    std::shared_ptr<const Picture> picture;
    bool preserveAspect = false;
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1.0f;
    float cornerRadius = 0.0f;

    // Text
    std::string text;
    float fontSize = 0.0f;
    TextAnchor alignment = TextAnchor::MiddleCenter;

    // Slider (color is its background)
    float sliderValue = 0.0f; // normalised 0..1
    SliderDirection sliderDirection = SliderDirection::LeftToRight;
    glm::vec4 sliderFillColor{1.0f};
    glm::vec4 sliderHandleColor{1.0f};

    /// The button this element belongs to (on its object or above it) is held / can be used.
    bool pressed = false;
    bool interactable = true;

    /// Sort order of the canvas group the item is drawn in.
    int sortOrder = 0;
    const Component* source = nullptr;
};

} // namespace engine
