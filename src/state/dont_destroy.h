#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/engine.h"

/// Keeps its object alive across scene loads.
class DontDestroy : public engine::Behaviour {
public:
    void Awake() override { gameObject().engine().DontDestroyOnLoad(&gameObject()); }
};
