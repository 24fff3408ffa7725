#pragma once

#include "engine/core/behaviour.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween_descr.h"

/// Keeps its object throbbing (by default a linear ping-pong between 1 and 1.1, 0.5 s each way),
/// starting `_delay` seconds of game time after each enabling.
class LoopScaleTweenAnim : public engine::Behaviour {
public:
    float _xx = 1.1f;
    float _yy = 1.1f;
    float _time = 0.5f;
    float _delay = 0.0f;
    engine::EaseType _easetype = engine::EaseType::Linear;
    engine::LoopType _looptype = engine::LoopType::PingPong;

    void OnEnable() override;

private:
    void StartLoop();
};
