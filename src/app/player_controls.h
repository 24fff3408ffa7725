#pragma once

#include "engine/core/behaviour.h"

/// The keyboard and game-pad side of the controls. Every key acts through the on-screen
/// controls with touches of its own, as a finger would: W/S or Up/Down move the throttle slider,
/// Space holds the brake button, R the reverse button, H the horn button, A/D or Left/Right swing
/// the branch slider, C, L and P press the camera, lights and pause buttons. The platform back
/// key (Escape) is delivered as the back command.
class PlayerControls : public engine::Behaviour {
public:
    void Update() override;

private:
    void Hold(const char* key, const char* button, int finger);
    float throttle_ = 0.0f;
    double nextThrottleStep_ = 0.0;
};
