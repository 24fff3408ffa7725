#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace engine {
class Collider;
class GameObject;
} // namespace engine

/// A trigger volume on the line that hides an object when the train's driver passes, then
/// switches itself off.
class ObjectDisableHandler : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> disableObject;

    void OnTriggerEnter(engine::Collider& other) override;
};
