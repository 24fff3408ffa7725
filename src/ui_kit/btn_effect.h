#pragma once

#include <glm/glm.hpp>

#include "engine/core/behaviour.h"

/// A button that breathes to draw the eye: its scale (or its colour) swings back and forth until
/// switched off.
class BtnEffect : public engine::Behaviour {
public:
    /// Target x and y scale of the pulse.
    float mf_size = 0.0025f;
    /// Pulse the colour instead of the scale.
    bool mb_colorEffect = false;
    bool mb_IsStartOnAwake = false;
    /// Seconds each way.
    float mf_SpeedOfAnimation = 1.0f;
    glm::vec4 _color{0.0f, 1.0f, 1.0f, 1.0f};

    void Start() override;

    void BtnEffectOn();
    /// Stops every tween on the object where it stands.
    void BtnEffectOff();
};
