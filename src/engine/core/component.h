#pragma once

#include "engine/core/ref.h"

namespace engine {

class GameObject;
class Transform;

/// Something attached to a scene object. Plain components hold data (a collider, a slider);
/// behaviours (behaviour.h) also take part in the frame.
class Component : public Object {
public:
    ~Component() override = default;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    bool isDestroyed() const { return destroyed_; }

    /// Called when the component's object becomes active in the hierarchy or inactive; used by
    /// engine components that live in a module (colliders, UI elements).
    virtual void OnActiveChanged(bool /*activeInHierarchy*/) {}

private:
    friend class GameObject;
    friend class Engine;
    GameObject* owner_ = nullptr;
    bool destroyed_ = false;
};

} // namespace engine
