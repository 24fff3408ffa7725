#pragma once

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace engine {

class Collider;
struct Collision;

/// A component that takes part in the frame. The engine calls, in this order:
/// Awake (once, when the object is first active), OnEnable, Start (once, before the first
/// update), then every fixed step FixedUpdate and the trigger/contact callbacks, every frame
/// Update, timed sequences, tweens and LateUpdate; OnDisable when disabled or deactivated,
/// OnDestroy when destroyed.
class Behaviour : public Component {
public:
    ~Behaviour() override = default;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    /// Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}

    /// Runs a timed sequence owned by this behaviour: it runs to its first wait at once and
    /// dies with this behaviour's object (deactivation or destruction).
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    /// Calls `fn` after `delay` seconds of scaled time, under `name` for CancelInvoke.
    void Invoke(const std::string& name, std::function<void()> fn, float delay);
    /// Calls `fn` after `delay`, then every `rate` seconds (a rate of 0 means every frame).
    void InvokeRepeating(const std::string& name, std::function<void()> fn, float delay, float rate);
    void CancelInvoke(const std::string& name);
    void CancelInvoke();
    bool IsInvoking(const std::string& name) const;

private:
    friend class Engine;
    friend class GameObject;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableSent_ = false; // OnEnable delivered and OnDisable not yet
};

} // namespace engine
