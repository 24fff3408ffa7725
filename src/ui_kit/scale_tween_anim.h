#pragma once

#include <glm/glm.hpp>

#include "engine/core/behaviour.h"
#include "engine/tween/ease.h"

/// Pops its object in from nothing (x and y) every time it is enabled, or on the first time only.
class ScaleTweenAnim : public engine::Behaviour {
public:
    float AnimTime = 0.5f;
    float AnimDelay = 0.0f;
    glm::vec3 DefaultScaleValue{1.0f};
    engine::EaseType tweenType = engine::EaseType::Spring;
    /// Play once until the scene is loaded again.
    bool IsAnimOncePerSceneActive = false;
    int Animcount = 0;

    void OnEnable() override;
};
