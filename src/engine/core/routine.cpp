/*
 * Connects timed sequences and the Time functions to the current engine's clock. A suspending wait
 * stores its kind and an absolute deadline in the coroutine's promise, to be compared with the
 * clock later. Waits and Time calls both need a current Engine.
 */
#include "engine/core/routine.h"

#include <exception>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

void Routine::promise_type::unhandled_exception() {
    // A failing sequence ends; the game goes on (recoverable problems log and carry on).
    try {
        // Rethrows the exception in flight so the handlers can sort it by type. Returning normally
        // afterwards takes the coroutine to final_suspend, which marks it done for a waiting
        // parent.
        throw;
    } catch (const std::exception& e) {
        Log("engine")->error("timed sequence ended by an exception: {}", e.what());
    } catch (...) {
        Log("engine")->error("timed sequence ended by an unknown exception");
    }
}

void WaitAwaiter::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = kind;
    const Clock& clock = Engine::current().clock();
    switch (kind) {
    case Routine::WaitKind::Scaled:
        // With the clock at 10.0, a wait of 2.5 gives 12.5.
        p.until = clock.time + seconds;
        break;
    case Routine::WaitKind::Realtime:
        p.until = clock.unscaledTime + seconds;
        break;
    default:
        p.until = 0.0;
        break;
    }
}

float Time::deltaTime() {
    return Engine::current().clock().deltaTime;
}
float Time::unscaledDeltaTime() {
    return Engine::current().clock().unscaledDeltaTime;
}
double Time::time() {
    return Engine::current().clock().time;
}
double Time::unscaledTime() {
    return Engine::current().clock().unscaledTime;
}
float Time::timeScale() {
    return Engine::current().clock().timeScale;
}
void Time::setTimeScale(float scale) {
    // Negative scales are stored as 0, so scaled time cannot be set to run backwards.
    Engine::current().clock().timeScale = scale < 0.0f ? 0.0f : scale;
}
long long Time::frameCount() {
    return Engine::current().clock().frameCount;
}

} // namespace engine
