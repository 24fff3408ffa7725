#pragma once

#include <glm/glm.hpp>

#include "engine/core/behaviour.h"

/// The pressed look of a button that must work in a frozen game (a paused popup): it shrinks to
/// 0.9 while held and returns to `Scalval` when released, both at once and on unscaled time.
class ButtonAnimation : public engine::Behaviour {
public:
    bool _pressed = false;
    bool mb_btnDown = false;
    /// The released scale (x and y; z is left alone).
    glm::vec3 Scalval{1.0f};

    void Awake() override;
    void Update() override;

    void OnPointerDown() { _pressed = true; }
    void OnPointerUp() { _pressed = false; }
};
