#pragma once

#include "engine/core/behaviour.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween_descr.h"

/// An element that slides in between screens on its own when it starts. Its moves ignore the
/// time scale, so it plays while the game is frozen.
class UIAnimationForBetween : public engine::Behaviour {
public:
    bool xDir = false;
    bool yDir = false;
    bool left = false;
    bool up = false;
    bool scale = false;
    /// Seconds; 0 means 1.
    float time = 0.0f;
    float delay = 0.0f;
    float _val = 0.0f;
    engine::EaseType effectType = engine::EaseType::Linear;
    engine::LoopType loopType = engine::LoopType::None;
    /// 0 means 1.
    int addValue = 0;
    bool alphaFade = false;

    void Start() override;

    /// Defaults, the displacement off the resting place, then Animate.
    void CallStart();
    void Animate();
    /// Leaves to one world unit past the resting coordinate.
    void ReverseAnimate();
};
