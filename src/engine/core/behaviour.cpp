/*
 * Passes a behaviour's requests on to the engine that runs its object: timed sequences, named
 * delayed calls and enable changes are all kept and carried out there. Each call goes through
 * gameObject(), so the behaviour must already be attached to an object.
 */
#include "engine/core/behaviour.h"

#include "engine/core/engine.h"

namespace engine {

void Behaviour::SetEnabled(bool enabled) {
    if (enabled == enabled_) {
        return;
    }
    enabled_ = enabled;
    Engine& e = gameObject().engine();
    // During a scene build only the flag changes. For behaviours attached in that build,
    // FlushPendingAwake later calls SendEnable, which reads enabled_, so the final value decides.
    if (!gameObject().activeInHierarchy() || e.building()) {
        return;
    }
    if (enabled) {
        e.SendEnable(*this);
    } else {
        e.SendDisable(*this);
    }
}

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && !isDestroyed() && gameObject().activeInHierarchy();
}

RoutineId Behaviour::StartRoutine(Routine routine) {
    return gameObject().engine().StartRoutine(*this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineId id) {
    gameObject().engine().StopRoutine(id);
}

void Behaviour::StopAllRoutines() {
    gameObject().engine().StopRoutines(*this);
}

void Behaviour::Invoke(const std::string& name, std::function<void()> fn, float delay) {
    gameObject().engine().AddInvoke(*this, name, std::move(fn), delay, 0.0f, false);
}

void Behaviour::InvokeRepeating(const std::string& name, std::function<void()> fn, float delay, float rate) {
    gameObject().engine().AddInvoke(*this, name, std::move(fn), delay, rate, true);
}

void Behaviour::CancelInvoke(const std::string& name) {
    // The name goes by pointer because null means every name, as below.
    gameObject().engine().CancelInvokes(*this, &name);
}

void Behaviour::CancelInvoke() {
    gameObject().engine().CancelInvokes(*this, nullptr);
}

bool Behaviour::IsInvoking(const std::string& name) const {
    return gameObject().engine().IsInvoking(*this, name);
}

} // namespace engine
