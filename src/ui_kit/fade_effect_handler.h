#pragma once

#include "engine/core/behaviour.h"

enum class eFADE_MODE { FadeIn = 0, fadeOut = 1 };

/// Fades its image in from 0 (or out from 1) to `fadeAmount` every time it is enabled.
class FadeEffectHandler : public engine::Behaviour {
public:
    eFADE_MODE _fademode = eFADE_MODE::FadeIn;
    /// The alpha reached.
    float fadeAmount = 0.0f;
    float fadeTime = 0.0f;
    float fadeDelay = 0.0f;

    void OnEnable() override;

    /// A linear value tween from the mode's start alpha to `_fd_Amount`.
    void RequestToFadeFrom(float _fd_time, float _fd_delay, float _fd_Amount);
    /// Keeps the image's colour and sets its alpha.
    void OnUpdateProcess(float _value);

private:
    float StartAlpha() const { return _fademode == eFADE_MODE::FadeIn ? 0.0f : 1.0f; }
};
