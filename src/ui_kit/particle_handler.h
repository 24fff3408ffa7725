#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace engine {
class Collider;
class GameObject;
} // namespace engine

/// A trigger volume that may set off a scenery effect for the current theme when the train's
/// driver passes (seven times in ten); it acts once, whoever enters first.
class ParticleHandler : public engine::Behaviour {
public:
    /// Element 0 serves themes 0, 1 and 3; element 1 serves theme 2.
    std::vector<engine::Ref<engine::GameObject>> particleObject;

    void OnTriggerEnter(engine::Collider& other) override;
};
