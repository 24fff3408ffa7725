/*
 * Turns queued touch, pointer, key and back events into one state that holds still for a frame.
 * The Queue methods append to queue_; ApplyFrame polls the sources, ages last frame's state and
 * then has ApplyQueue pick the events this frame may show, passing them to ApplyTouch and
 * ApplyKey. Events that must wait go back into queue_ ahead of newer ones. The queries read just
 * the applied state.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <cctype>

#include "engine/core/log.h"

namespace engine {

namespace {

std::string Lower(std::string_view name) {
    std::string out(name);
    // tolower needs a value in the unsigned char range; passing a negative char would be undefined
    // behaviour.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

} // namespace

// Producers -------------------------------------------------------------------------------------

void Input::QueueTouch(int fingerId, TouchPhase phase, glm::vec2 position) {
    if (phase == TouchPhase::Stationary) {
        return; // stationary is what a finger without events becomes anyway
    }
    Event e;
    e.kind = EventKind::Touch;
    e.fingerId = fingerId;
    e.phase = phase;
    e.position = position;
    queue_.push_back(std::move(e));
}

void Input::QueuePointer(float x, float y, bool buttonDown) {
    Event e;
    e.kind = EventKind::Touch;
    e.fingerId = kPointerFinger;
    e.position = {x, y};
    // The button's transitions are decided here, in queue order, so a down-up pair queued in one
    // go still becomes a begin and an end.
    if (buttonDown && !queuedPointerDown_) {
        e.phase = TouchPhase::Began;
    } else if (buttonDown) {
        e.phase = TouchPhase::Moved;
    } else if (queuedPointerDown_) {
        e.phase = TouchPhase::Ended;
    } else {
        // The event keeps the pointer's finger id, so a hover also waits behind a deferred
        // release.
        e.kind = EventKind::Hover;
    }
    queuedPointerDown_ = buttonDown;
    queue_.push_back(std::move(e));
}

void Input::QueueKey(std::string_view name, bool down) {
    Event e;
    e.kind = EventKind::Key;
    e.key = Lower(name);
    e.down = down;
    queue_.push_back(std::move(e));
}

void Input::QueueBack() {
    Event e;
    e.kind = EventKind::Back;
    queue_.push_back(std::move(e));
}

// Frame -----------------------------------------------------------------------------------------

void Input::Update(Engine& engine) {
    const Clock& clock = engine.clock();
    // A second call in one frame must do nothing: it would turn Began touches Stationary and clear
    // keysDown_ before game code had read them.
    if (appliedFrame_ == clock.frameCount) {
        return;
    }
    appliedFrame_ = clock.frameCount;
    ApplyFrame(clock.unscaledTime);
}

void Input::ApplyFrame(double unscaledTime) {
    for (auto& source : sources_) {
        source->Poll(*this, unscaledTime);
    }

    // Last frame's lifted fingers go; every other finger is stationary until an event says more.
    std::erase_if(touches_, [](const Touch& t) { return !t.live(); });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = glm::vec2(0.0f);
    }
    // These hold one frame's changes and are refilled by ApplyQueue, so they must be cleared
    // before it; keysHeld_ carries over.
    keysDown_.clear();
    keysUp_.clear();
    backDown_ = false;

    ApplyQueue();
}

// Walks the events in queue order and allows each finger or key one change per frame. An event
// that would be a second change blocks its finger or key, and the later ones follow it into
// deferred, so their order holds. A tap queued as Began, Ended shows Began now and Ended next
// frame.
void Input::ApplyQueue() {
    std::vector<Event> pending;
    pending.swap(queue_);

    // Fingers and keys that already changed this frame, and those whose events now wait.
    std::set<int> changedFingers;
    std::set<int> blockedFingers;
    std::set<int> movedFingers;
    std::set<std::string, std::less<>> changedKeys;
    std::set<std::string, std::less<>> blockedKeys;
    bool backApplied = false;
    bool backBlocked = false;

    std::vector<Event> deferred;
    for (Event& e : pending) {
        switch (e.kind) {
        case EventKind::Touch:
        case EventKind::Hover: {
            const int f = e.fingerId;
            if (blockedFingers.count(f)) {
                deferred.push_back(std::move(e));
                break;
            }
            if (e.kind == EventKind::Hover) {
                // A hover changes no touch, so it doesn't use up the finger's change and a press
                // after it can still apply this frame.
                pointerPosition_ = e.position;
                break;
            }
            // Moves join only earlier moves: Moved, Moved applies both, while Began, Moved leaves
            // the move for the next frame.
            const bool mergeableMove = e.phase == TouchPhase::Moved && movedFingers.count(f);
            if (changedFingers.count(f) && !mergeableMove) {
                blockedFingers.insert(f);
                deferred.push_back(std::move(e));
                break;
            }
            changedFingers.insert(f);
            if (e.phase == TouchPhase::Moved) {
                movedFingers.insert(f);
            }
            ApplyTouch(e);
            break;
        }
        case EventKind::Key:
            if (blockedKeys.count(e.key)) {
                deferred.push_back(std::move(e));
            } else if (changedKeys.count(e.key)) {
                // The name is copied into the set before the event is moved from, which may leave
                // e.key empty.
                blockedKeys.insert(e.key);
                deferred.push_back(std::move(e));
            } else {
                // count is 0 or 1, so this asks whether the event changes the held state. A repeat
                // doesn't: with "w" held, a queued down and then up still releases it this frame.
                if (keysHeld_.count(e.key) != static_cast<size_t>(e.down)) {
                    changedKeys.insert(e.key);
                }
                ApplyKey(e);
            }
            break;
        case EventKind::Back:
            if (backApplied || backBlocked) {
                backBlocked = true;
                deferred.push_back(std::move(e));
            } else {
                backApplied = true;
                backDown_ = true;
            }
            break;
        }
    }
    // Whatever arrived while we were applying (nothing today, but sources may grow) stays behind
    // the deferred events.
    deferred.insert(deferred.end(), std::make_move_iterator(queue_.begin()),
                    std::make_move_iterator(queue_.end()));
    // Back at the front of the queue, these are handled next frame before anything queued later.
    queue_ = std::move(deferred);
}

Touch* Input::FindLive(int fingerId) {
    for (Touch& t : touches_) {
        if (t.fingerId == fingerId && t.live()) {
            return &t;
        }
    }
    return nullptr;
}

void Input::ApplyTouch(const Event& e) {
    if (e.fingerId == kPointerFinger) {
        pointerPosition_ = e.position;
    }
    Touch* t = FindLive(e.fingerId);
    if (e.phase == TouchPhase::Began) {
        if (t) {
            Log("input")->warn("finger {} began while already down; event dropped", e.fingerId);
            return;
        }
        touches_.push_back(Touch{e.fingerId, e.position, glm::vec2(0.0f), TouchPhase::Began});
        return;
    }
    if (!t) {
        Log("input")->debug("finger {} is not down; event dropped", e.fingerId);
        return;
    }
    // Summed because several moves can merge: going from x 10 to 14 to 20 gives 4 + 6 = 10.
    t->deltaPosition += e.position - t->position;
    t->position = e.position;
    // A move merged into a touch that began this frame keeps it Began.
    if (!(e.phase == TouchPhase::Moved && t->phase == TouchPhase::Began)) {
        t->phase = e.phase;
    }
}

void Input::ApplyKey(const Event& e) {
    // Only a real change reaches the down and up sets, so key repeats end here.
    const bool held = keysHeld_.count(e.key) > 0;
    if (e.down && !held) {
        keysHeld_.insert(e.key);
        keysDown_.insert(e.key);
        if (e.key == "escape") {
            backDown_ = true;
        }
    } else if (!e.down && held) {
        keysHeld_.erase(e.key);
        keysUp_.insert(e.key);
    }
}

// Queries ---------------------------------------------------------------------------------------

const Touch* Input::FindTouch(int fingerId) const {
    // Unlike FindLive, this also returns a finger lifted this frame, which GetPointerUp relies on.
    for (const Touch& t : touches_) {
        if (t.fingerId == fingerId) {
            return &t;
        }
    }
    return nullptr;
}

bool Input::GetPointer() const {
    const Touch* t = FindTouch(kPointerFinger);
    return t && t->live();
}

bool Input::GetPointerDown() const {
    const Touch* t = FindTouch(kPointerFinger);
    return t && t->phase == TouchPhase::Began;
}

bool Input::GetPointerUp() const {
    const Touch* t = FindTouch(kPointerFinger);
    // A lifted touch stays in touches_ until the next ApplyFrame, so this is true for one frame; a
    // cancel counts too.
    return t && !t->live();
}

bool Input::GetKey(std::string_view name) const {
    // Lower-cased as in QueueKey, so "W" and "w" match.
    return keysHeld_.count(Lower(name)) > 0;
}

bool Input::GetKeyDown(std::string_view name) const {
    return keysDown_.count(Lower(name)) > 0;
}

bool Input::GetKeyUp(std::string_view name) const {
    return keysUp_.count(Lower(name)) > 0;
}

} // namespace engine
