#pragma once

#include <glm/glm.hpp>

namespace engine {

class UiModule;

/// What a control (button, slider, scroll view) does with a finger that the UI module routed to
/// it. Only the UI module calls these, so every press takes the path a player's finger takes.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;

private:
    friend class UiModule;
    virtual void PointerDown(glm::vec2 position) = 0;
    virtual void PointerDrag(glm::vec2 position, glm::vec2 delta) = 0;
    /// `click` is true when the finger was lifted over the control that it pressed.
    virtual void PointerUp(glm::vec2 position, bool click) = 0;
};

} // namespace engine
