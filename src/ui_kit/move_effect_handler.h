#pragma once

#include <glm/glm.hpp>

#include "engine/core/behaviour.h"
#include "ui_kit/move_tween_anim.h"

/// Like MoveTweenAnim, but the slide is a world-space request on the library's default curve.
class MoveEffectHandler : public engine::Behaviour {
public:
    eMOVE_MODE _moveMode = eMOVE_MODE::Up;
    float moveTime = 0.0f;
    float moveDelay = 0.0f;
    float defaultValue = 1000.0f;
    glm::vec3 _InitialPosition{0.0f};

    void OnEnable() override;
};
