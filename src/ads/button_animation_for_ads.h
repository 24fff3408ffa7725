#pragma once

#include "engine/core/behaviour.h"

/// A pulse for advertisement buttons: between the button's own size and a little more, forever.
class ButtonAnimationForAds : public engine::Behaviour {
public:
    float timeForAnim = 0.2f;
    float newChangeValue = 0.1f;

    void Start() override;
};
