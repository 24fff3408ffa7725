/*
 * Turns finger positions into a value and back. Presses and drags both go through ValueAt, which
 * maps the position along the rect to the range, and then SetValue, which stores the result and
 * tells listeners if it differs.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/rect_transform.h"

namespace engine {

float Slider::Clamp(float v) const {
    // std::clamp needs its bounds in order, so a range with minValue above maxValue is sorted
    // first.
    const float lo = std::min(minValue, maxValue);
    const float hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float v) {
    const float clamped = Clamp(v);
    if (clamped == value()) {
        return;
    }
    value_ = clamped;
    // Handlers added during the loop wait for the next change. Each call reads value_ afresh, so
    // if a handler sets the value again, later ones receive the new one.
    const auto handlers = onValueChanged;
    for (const auto& h : handlers) {
        if (h) {
            h(value_);
        }
    }
}

void Slider::SetValueWithoutNotify(float v) {
    value_ = Clamp(v);
}

float Slider::normalizedValue() const {
    const float range = maxValue - minValue;
    // A reversed range works too: from 10 to 0, the value 7.5 gives -2.5 / -10 = 0.25.
    return range == 0.0f ? 0.0f : std::clamp((value_ - minValue) / range, 0.0f, 1.0f);
}

float Slider::ValueAt(const Rect& rect, glm::vec2 position) const {
    float t = 0.0f;
    if (direction == SliderDirection::LeftToRight) {
        t = rect.width > 0.0f ? (position.x - rect.x) / rect.width : 0.0f;
    } else {
        // Reference space has y down: the bottom edge is the minimum.
        t = rect.height > 0.0f ? (rect.y + rect.height - position.y) / rect.height : 0.0f;
    }
    t = std::clamp(t, 0.0f, 1.0f);
    // On a rect at x 100, 200 wide, with range 0 to 10, a finger at x 150 gives t 0.25 and value
    // 2.5, or 3 in whole numbers.
    return Clamp(minValue + t * (maxValue - minValue));
}

glm::vec2 Slider::PositionFor(const Rect& rect, float v) const {
    const float range = maxValue - minValue;
    const float t = range == 0.0f ? 0.0f : std::clamp((Clamp(v) - minValue) / range, 0.0f, 1.0f);
    const glm::vec2 c = rect.Center();
    if (direction == SliderDirection::LeftToRight) {
        return {rect.x + t * rect.width, c.y};
    }
    return {c.x, rect.y + rect.height - t * rect.height};
}

void Slider::PointerDown(glm::vec2 position) {
    if (interactable) {
        SetValue(ValueAt(UiRectOf(gameObject()), position));
    }
}

void Slider::PointerDrag(glm::vec2 position, glm::vec2 /*delta*/) {
    if (interactable) {
        SetValue(ValueAt(UiRectOf(gameObject()), position));
    }
}

// Runs even when the slider is not interactable, so a release is still reported if it was switched
// off mid-drag.
void Slider::PointerUp(glm::vec2 /*position*/, bool /*click*/) {
    const auto handlers = onPointerUp; // a handler may change the list
    for (const auto& h : handlers) {
        if (h) {
            h();
        }
    }
}

} // namespace engine
