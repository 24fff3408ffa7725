#pragma once

#include <coroutine>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

using RoutineId = long long;

/// A timed sequence: a C++20 coroutine that waits with `co_await Wait(s)`, `WaitRealtime(s)`,
/// `NextFrame()`, `Until(pred)` or another Routine, resumed by the engine once a frame after
/// the updates. Start it with Behaviour::StartRoutine so that it dies with its owner.
class Routine {
public:
    enum class WaitKind { Frame, Scaled, Realtime, Until, Child };

    struct promise_type {
        WaitKind wait = WaitKind::Frame;
        double until = 0.0;
        std::function<bool()> predicate;
        std::shared_ptr<bool> childDone;
        std::shared_ptr<bool> done = std::make_shared<bool>(false);
        // A child routine started by co_await is handed to the scheduler through this slot.
        std::coroutine_handle<promise_type> pendingChild;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept {
            *done = true;
            return {};
        }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Destroy(); }

    Handle Release() { return std::exchange(handle_, {}); }
    bool valid() const { return static_cast<bool>(handle_); }

    /// Awaiting a routine runs it as a child; the parent resumes once the child has finished.
    struct ChildAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child; }
        void await_suspend(Handle parent) noexcept {
            parent.promise().wait = WaitKind::Child;
            parent.promise().childDone = child.promise().done;
            parent.promise().pendingChild = child;
        }
        void await_resume() const noexcept {}
    };
    ChildAwaiter operator co_await() && { return ChildAwaiter{Release()}; }

private:
    void Destroy() {
        if (handle_) {
            handle_.destroy();
            handle_ = {};
        }
    }
    Handle handle_;
};

struct WaitAwaiter {
    Routine::WaitKind kind;
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct UntilAwaiter {
    std::function<bool()> predicate;
    bool await_ready() const { return predicate && predicate(); }
    void await_suspend(Routine::Handle h) {
        h.promise().wait = Routine::WaitKind::Until;
        h.promise().predicate = std::move(predicate);
    }
    void await_resume() const noexcept {}
};

/// Waits `seconds` of scaled time (does not advance while the time scale is 0).
/// Like a frame-based engine, a wait always lasts at least until the next frame.
inline WaitAwaiter Wait(double seconds) {
    return {Routine::WaitKind::Scaled, seconds};
}
/// Waits `seconds` of unscaled time.
inline WaitAwaiter WaitRealtime(double seconds) {
    return {Routine::WaitKind::Realtime, seconds};
}
/// Waits until the next frame.
inline WaitAwaiter NextFrame() {
    return {Routine::WaitKind::Frame, 0.0};
}
/// Waits until `predicate` holds, tested once a frame.
inline UntilAwaiter Until(std::function<bool()> predicate) {
    return {std::move(predicate)};
}

} // namespace engine
