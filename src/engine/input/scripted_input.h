#pragma once

#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/input/input.h"
#include "engine/input/input_source.h"

namespace engine {

/// A timed list of input events, queued into Input when their time comes. Times are seconds of
/// the engine's unscaled time since it started, so a script plays the same whatever the time
/// scale (a paused game still takes clicks). An event is queued in the first frame whose
/// unscaled time has reached it; events of the same time keep the order they were added in.
///
/// Add one to the input with `input.AddSource<ScriptedInput>()`, or call Poll yourself before
/// the frame.
class ScriptedInput : public InputSource {
public:
    void Touch(double at, int fingerId, TouchPhase phase, glm::vec2 position);
    void Pointer(double at, glm::vec2 position, bool buttonDown);
    /// Pointer down and up at one spot: the press shows in one frame, the release in the next.
    void Tap(double at, glm::vec2 position);
    void Key(double at, std::string name, bool down);
    /// Key down and up: seen as pressed in one frame, released in the next.
    void KeyTap(double at, std::string name);
    void Back(double at);
    /// Runs `action` when its time comes (clicking a control by name, taking a snapshot).
    void Call(double at, std::function<void(Input&)> action);

    void Poll(Input& input, double unscaledTime) override;

    /// Events not yet queued.
    size_t pending() const { return events_.size() - next_; }
    bool finished() const { return pending() == 0; }

private:
    struct Entry {
        double at;
        std::function<void(Input&)> apply;
    };
    void Add(double at, std::function<void(Input&)> apply);

    std::vector<Entry> events_;
    size_t next_ = 0;
};

} // namespace engine
