#pragma once

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/engine.h"
#include "engine/input/input_source.h"
#include "engine/input/touch.h"

namespace engine {

/// This frame's input: touches, the pointer, keys and the platform back key.
///
/// Producers (the SDL window, scripted input, tests) only queue events; the queue is applied once
/// at the start of a frame, so every producer takes the same path and game code sees one stable
/// state for the whole frame. Coordinates are UI reference units (1280x720, top-left origin,
/// y down).
///
/// A finger or key changes at most once per frame: an event that would change it a second time
/// (a tap that went down and up between two frames) waits for the next frame, together with every
/// later event of that finger or key, so no press is ever lost or seen out of order. Successive
/// moves of one finger within a frame merge.
class Input : public EngineModule {
public:
    /// The mouse pointer appears as this finger while its button is held. Producers of real
    /// touches number their fingers from 1.
    static constexpr int kPointerFinger = 0;
    static constexpr glm::vec2 kReferenceSize{1280.0f, 720.0f};

    // Producers ------------------------------------------------------------------------------
    /// A finger event. Began starts a touch, Moved moves it, Ended or Canceled lifts it;
    /// events for a finger that is not down (or a second Began) are dropped with a log line.
    void QueueTouch(int fingerId, TouchPhase phase, glm::vec2 position);
    /// The mouse: its position and whether the (primary) button is down. A change of the button
    /// begins or ends the pointer touch; a move while up only moves the pointer.
    void QueuePointer(float x, float y, bool buttonDown);
    void QueuePointer(glm::vec2 position, bool buttonDown) {
        QueuePointer(position.x, position.y, buttonDown);
    }
    /// A key by its lower-case name ("w", "space", "up", "escape", "f11"). Repeats of a held key
    /// are ignored.
    void QueueKey(std::string_view name, bool down);
    /// The platform back key (a phone's back button). Escape counts as one too.
    void QueueBack();

    /// Adds a producer that is polled at the start of every frame; the input owns it.
    template <typename T, typename... Args> T& AddSource(Args&&... args) {
        auto source = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *source;
        sources_.push_back(std::move(source));
        return ref;
    }

    /// Applies the queue for the engine's current frame. Runs once per frame whoever calls it
    /// first (this module's BeginFrame or the UI module), so module order does not matter.
    void Update(Engine& engine);
    void BeginFrame(Engine& engine) override { Update(engine); }

    /// Applies the queue as a new frame at `unscaledTime`; for use without an engine.
    void ApplyFrame(double unscaledTime);

    // Touches --------------------------------------------------------------------------------
    int touchCount() const { return static_cast<int>(touches_.size()); }
    /// Touches in the order their fingers went down (including the pointer while held).
    const std::vector<Touch>& touches() const { return touches_; }
    const Touch& GetTouch(int index) const { return touches_.at(static_cast<size_t>(index)); }
    const Touch* FindTouch(int fingerId) const;

    // Pointer --------------------------------------------------------------------------------
    glm::vec2 pointerPosition() const { return pointerPosition_; }
    /// The button is held this frame.
    bool GetPointer() const;
    /// The button went down this frame.
    bool GetPointerDown() const;
    /// The button went up this frame.
    bool GetPointerUp() const;

    // Keys -----------------------------------------------------------------------------------
    bool GetKey(std::string_view name) const;
    bool GetKeyDown(std::string_view name) const;
    bool GetKeyUp(std::string_view name) const;
    bool anyKeyDown() const { return !keysDown_.empty(); }
    /// The back key (or Escape) was pressed this frame.
    bool GetBackKeyDown() const { return backDown_; }

    /// The button state after every event queued so far (not yet applied); producers that
    /// synthesise pointer clicks use it to tell whether the pointer is free.
    bool queuedPointerDown() const { return queuedPointerDown_; }

private:
    enum class EventKind { Touch, Hover, Key, Back };
    struct Event {
        EventKind kind = EventKind::Touch;
        int fingerId = 0;
        TouchPhase phase = TouchPhase::Began;
        glm::vec2 position{0.0f};
        std::string key;
        bool down = false;
    };

    void ApplyQueue();
    void ApplyTouch(const Event& e);
    void ApplyKey(const Event& e);
    Touch* FindLive(int fingerId);

    std::vector<std::unique_ptr<InputSource>> sources_;
    std::vector<Event> queue_;
    bool queuedPointerDown_ = false;
    long long appliedFrame_ = -1;

    std::vector<Touch> touches_;
    glm::vec2 pointerPosition_{0.0f};
    std::set<std::string, std::less<>> keysHeld_;
    std::set<std::string, std::less<>> keysDown_;
    std::set<std::string, std::less<>> keysUp_;
    bool backDown_ = false;
};

} // namespace engine
