/*
 * Restarts a scale tween on each enable and counts the plays, so with the once-only flag set a
 * later enable returns before touching the scale.
 */
#include "ui_kit/scale_tween_anim.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"

void ScaleTweenAnim::OnEnable() {
    if (IsAnimOncePerSceneActive && Animcount > 0) {
        return;
    }
    engine::GameObject* o = &gameObject();
    engine::Tween::cancel(o);
    transform().localScale = DefaultScaleValue;
    // The start keeps the final z, so only x and y grow.
    engine::Tween::scale(o, DefaultScaleValue, AnimTime)
        .setFrom(glm::vec3(0.0f, 0.0f, DefaultScaleValue.z))
        .setDelay(AnimDelay)
        .setLocal()
        .setEase(tweenType);
    ++Animcount;
}
