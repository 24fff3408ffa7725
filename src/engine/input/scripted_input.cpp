#include "engine/input/scripted_input.h"

#include <algorithm>

namespace engine {

namespace {
// Frame times are sums of float steps; a hair of slack keeps "at 0.3 s" from slipping a frame.
constexpr double kTimeSlack = 1e-6;
} // namespace

void ScriptedInput::Add(double at, std::function<void(Input&)> apply) {
    // Insert after every entry due at the same time or earlier, so equal times keep their order.
    auto pos = std::upper_bound(events_.begin() + static_cast<std::ptrdiff_t>(next_), events_.end(), at,
                                [](double t, const Entry& e) { return t < e.at; });
    events_.insert(pos, Entry{at, std::move(apply)});
}

void ScriptedInput::Touch(double at, int fingerId, TouchPhase phase, glm::vec2 position) {
    Add(at, [=](Input& in) { in.QueueTouch(fingerId, phase, position); });
}

void ScriptedInput::Pointer(double at, glm::vec2 position, bool buttonDown) {
    Add(at, [=](Input& in) { in.QueuePointer(position, buttonDown); });
}

void ScriptedInput::Tap(double at, glm::vec2 position) {
    Add(at, [=](Input& in) {
        in.QueuePointer(position, true);
        in.QueuePointer(position, false);
    });
}

void ScriptedInput::Key(double at, std::string name, bool down) {
    Add(at, [name = std::move(name), down](Input& in) { in.QueueKey(name, down); });
}

void ScriptedInput::KeyTap(double at, std::string name) {
    Add(at, [name = std::move(name)](Input& in) {
        in.QueueKey(name, true);
        in.QueueKey(name, false);
    });
}

void ScriptedInput::Back(double at) {
    Add(at, [](Input& in) { in.QueueBack(); });
}

void ScriptedInput::Call(double at, std::function<void(Input&)> action) {
    Add(at, std::move(action));
}

void ScriptedInput::Poll(Input& input, double unscaledTime) {
    // An action may add more entries (and move the list); index, never iterate.
    while (next_ < events_.size() && events_[next_].at <= unscaledTime + kTimeSlack) {
        auto apply = std::move(events_[next_].apply);
        ++next_;
        if (apply) {
            apply(input);
        }
    }
}

} // namespace engine
