#pragma once

#include "engine/anim/animator.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

/// Grows its object in from nothing every time it is enabled, its animation controller held off
/// meanwhile; optionally rocks it between +10 and -10 degrees while shown.
class ScaleEffectHandler : public engine::Behaviour {
public:
    engine::Ref<engine::Animator> myAnimator;
    float scaleTime = 0.0f;
    float scaleDelay = 0.0f;
    bool NeedLoopAnim = false;

    void OnEnable() override;
};
