#pragma once

#include "engine/core/behaviour.h"

/// Spins a pickup about the world up axis, 20 degrees a second.
class dollerrotation : public engine::Behaviour {
public:
    void Update() override;
};
