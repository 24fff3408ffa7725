#include "engine/ui/button.h"

namespace engine {

void Button::PointerDown(glm::vec2 /*position*/) {
    if (!interactable) {
        return;
    }
    pressed_ = true;
    // Copies: a handler may add handlers.
    const auto handlers = onPointerDown;
    for (const auto& h : handlers) {
        if (h) {
            h();
        }
    }
}

void Button::PointerDrag(glm::vec2 /*position*/, glm::vec2 /*delta*/) {}

void Button::PointerUp(glm::vec2 /*position*/, bool click) {
    if (!pressed_) {
        return; // the press never took (not interactable at the time)
    }
    pressed_ = false;
    const auto ups = onPointerUp;
    for (const auto& h : ups) {
        if (h) {
            h();
        }
    }
    if (click && interactable) {
        const auto clicks = onClick;
        const std::string cmd = command;
        for (const auto& h : clicks) {
            if (h) {
                h(cmd);
            }
        }
    }
}

} // namespace engine
