/*
 * Adds guarded handlers to a button's press and release lists, leaving those already there in
 * place.
 */
#include "ui_kit/press_hook.h"

#include "engine/core/expect.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"

namespace kit {

void HookPress(engine::GameObject& object, std::function<bool()> alive, std::function<void()> pressed,
               std::function<void()> released) {
    auto* button = object.GetComponent<engine::Button>();
    if (!engine::Expect(button, "game", "'" + object.name + "' has no button to hook its press to")) {
        return;
    }
    if (pressed) {
        // The handler keeps its own copies of both callbacks beyond this call, so alive is asked
        // at each press and must not be empty.
        button->onPointerDown.push_back([alive, pressed] {
            if (alive()) {
                pressed();
            }
        });
    }
    if (released) {
        button->onPointerUp.push_back([alive, released] {
            if (alive()) {
                released();
            }
        });
    }
}

} // namespace kit
