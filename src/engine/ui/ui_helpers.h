#pragma once

#include <string>

#include "engine/core/engine.h"
#include "engine/input/input.h"

namespace engine {

// Operating the UI by object name, for tests, scripts and the autopilot. Each helper queues the
// touches a finger would make (through Input, never by calling handlers), so the control reacts
// in the coming frames exactly as it would to a player: the press is seen in the next frame, the
// release in the one after. Each returns false, with a log line, when the object or its control
// is missing, when something covers the spot that would be touched, or when the finger to use is
// already down. `fingerId` picks the finger; the default is the mouse pointer.

/// Taps the centre of the named button (or other element).
bool ClickByName(Engine& engine, const std::string& name, int fingerId = Input::kPointerFinger);
/// Puts a finger down on the centre of the named button and keeps it there.
bool PressByName(Engine& engine, const std::string& name, int fingerId = Input::kPointerFinger);
/// Lifts the finger that holds the named button (pressed by PressByName or otherwise).
bool ReleaseByName(Engine& engine, const std::string& name);
/// Taps the named slider where it picks `value` (the value it gets is `value` to within float
/// rounding, clamped to the slider's range).
bool SetSliderByName(Engine& engine, const std::string& name, float value,
                     int fingerId = Input::kPointerFinger);

} // namespace engine
