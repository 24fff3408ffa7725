#pragma once

#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/behaviour.h"
#include "engine/ui/pointer_handler.h"
#include "engine/ui/rect.h"

namespace engine {

enum class SliderDirection { LeftToRight, BottomToTop };

/// A value picked by a finger along the slider's rect: a press sets the value under the finger
/// and dragging follows it. The value always lies in [minValue, maxValue] (whole numbers when
/// wholeNumbers is set); set the range before the value.
class Slider : public Behaviour, public PointerHandler {
public:
    using ValueHandler = std::function<void(float value)>;

    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    bool interactable = true;
    std::vector<ValueHandler> onValueChanged;
    /// Called when the finger that held the slider lets go (a spring-back control uses it).
    std::vector<std::function<void()>> onPointerUp;

    // Looks, for the renderer.
    glm::vec4 backgroundColor{0.2f, 0.2f, 0.2f, 0.8f};
    glm::vec4 fillColor{0.3f, 0.75f, 0.3f, 1.0f};
    glm::vec4 handleColor{1.0f};

    float value() const { return Clamp(value_); }
    /// Clamps (and rounds) the value; listeners hear of it only when it changed.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    /// Where the value lies between the ends, 0..1.
    float normalizedValue() const;

    /// The value that a finger at `position` (reference space) picks on a slider laid over `rect`.
    float ValueAt(const Rect& rect, glm::vec2 position) const;
    /// The point on the slider's centre line that picks `v`.
    glm::vec2 PositionFor(const Rect& rect, float v) const;

private:
    void PointerDown(glm::vec2 position) override;
    void PointerDrag(glm::vec2 position, glm::vec2 delta) override;
    void PointerUp(glm::vec2 /*position*/, bool /*click*/) override;
    float Clamp(float v) const;

    float value_ = 0.0f;
};

} // namespace engine
