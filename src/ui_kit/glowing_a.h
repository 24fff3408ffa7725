#pragma once

#include <glm/glm.hpp>

#include "engine/core/behaviour.h"

/// Blinks an image between two colours, `f_Targettimer` seconds each; `_color2` comes first.
class glowingA : public engine::Behaviour {
public:
    int colorTag = 0;
    float f_timer = 0.0f;
    float f_Targettimer = 0.5f;
    glm::vec4 _color1{1.0f};
    glm::vec4 _color2{1.0f};

    void Update() override;
};
