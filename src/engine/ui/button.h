#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/ui/pointer_handler.h"

namespace engine {

/// A control that delivers its command string when tapped: pressed and released over it.
/// Hold controls (the brake) use onPointerDown and onPointerUp instead; those fire on every press
/// and release, wherever the finger is lifted, even when the button was hidden meanwhile.
class Button : public Behaviour, public PointerHandler {
public:
    using ClickHandler = std::function<void(const std::string& command)>;
    using PressHandler = std::function<void()>;

    /// A button that is not interactable still stops touches but does nothing with them.
    bool interactable = true;
    std::string command;
    std::vector<ClickHandler> onClick;
    std::vector<PressHandler> onPointerDown;
    std::vector<PressHandler> onPointerUp;

    /// A finger is holding the button (for the pressed look).
    bool isPressed() const { return pressed_; }

private:
    void PointerDown(glm::vec2 position) override;
    void PointerDrag(glm::vec2 position, glm::vec2 delta) override;
    void PointerUp(glm::vec2 position, bool click) override;

    bool pressed_ = false;
};

} // namespace engine
