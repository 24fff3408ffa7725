/*
 * Each enabling resets the scale to 1 and schedules StartLoop, which replaces the object's tweens
 * with the looping one.
 */
#include "ui_kit/loop_scale_tween_anim.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"

void LoopScaleTweenAnim::OnEnable() {
    // Drops a start still pending from an earlier enabling.
    CancelInvoke("StartLoop");
    transform().localScale = glm::vec3(1.0f);
    Invoke(
        "StartLoop", [this] { StartLoop(); }, _delay);
}

void LoopScaleTweenAnim::StartLoop() {
    engine::GameObject* o = &gameObject();
    engine::Tween::cancel(o);
    // Cancelling can leave the scale in mid-swing, and the loop has to begin from 1.
    transform().localScale = glm::vec3(1.0f);
    engine::Tween::scale(o, glm::vec3(_xx, _yy, 1.0f), _time).setEase(_easetype).setLoopType(_looptype);
}
