#pragma once

#include <string_view>

#include "engine/input/input.h"

namespace engine {

/// Game code's view of this frame's input, e.g. `InputState::GetBackKeyDown()`.
/// Reads the running engine's Input module; without an engine or module every query reads as
/// "nothing pressed".
struct InputState {
    static const Input& Get();

    static bool GetKey(std::string_view name) { return Get().GetKey(name); }
    static bool GetKeyDown(std::string_view name) { return Get().GetKeyDown(name); }
    static bool GetKeyUp(std::string_view name) { return Get().GetKeyUp(name); }
    static bool GetBackKeyDown() { return Get().GetBackKeyDown(); }
    static int touchCount() { return Get().touchCount(); }
    static const Touch& GetTouch(int index) { return Get().GetTouch(index); }
    static glm::vec2 pointerPosition() { return Get().pointerPosition(); }
    static bool GetPointer() { return Get().GetPointer(); }
    static bool GetPointerDown() { return Get().GetPointerDown(); }
    static bool GetPointerUp() { return Get().GetPointerUp(); }
};

} // namespace engine
