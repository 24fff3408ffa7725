/*
 * Displaces an element from its resting place and tweens it back. CallStart replaces zero
 * settings, keeps the result of PushOffRest in _val and calls Animate, which uses _val as its
 * target. ReverseAnimate measures its exit from the same _val, so it relies on CallStart having
 * run.
 */
#include "ui_kit/ui_animation_for_between.h"

#include "engine/core/game_object.h"
#include "engine/tween/tween.h"
#include "ui_kit/kit_space.h"

void UIAnimationForBetween::Start() {
    CallStart();
}

void UIAnimationForBetween::CallStart() {
    if (addValue == 0) {
        addValue = 1;
    }
    if (time == 0.0f) {
        time = 1.0f;
    }
    engine::GameObject& o = gameObject();
    _val = kit::PushOffRest(o, xDir, yDir, left, up, static_cast<float>(addValue), _val);
    Animate();
}

void UIAnimationForBetween::Animate() {
    engine::GameObject& o = gameObject();
    if (xDir) {
        kit::MoveWorldX(o, _val, time)
            .setDelay(delay)
            .setLoopType(loopType)
            .setEase(effectType)
            .setIgnoreTimeScale();
    }
    if (yDir) {
        kit::MoveWorldY(o, _val, time)
            .setDelay(delay)
            .setLoopType(loopType)
            .setEase(effectType)
            .setIgnoreTimeScale();
    }
    if (scale) {
        // Unlike the moves, this tween and the fade do not ask to ignore the time scale.
        engine::Tween::scaleAdd(&o, glm::vec3(_val, _val, 0.0f), time)
            .setDelay(delay)
            .setLoopType(loopType)
            .setEase(effectType);
    }
    if (alphaFade) {
        // The fade takes a fixed half second, whatever time and delay say.
        engine::Tween::alphaFrom(&o, 0.0f, 0.5f);
    }
}

void UIAnimationForBetween::ReverseAnimate() {
    engine::GameObject& o = gameObject();
    // With _val at 3, the x exit ends at 2 when left is set and at 4 otherwise; delay is not
    // applied on the way out.
    kit::MoveWorldX(o, left ? _val - 1.0f : _val + 1.0f, time)
        .setLoopType(loopType)
        .setEase(effectType)
        .setIgnoreTimeScale();
    kit::MoveWorldY(o, up ? _val + 1.0f : _val - 1.0f, time)
        .setLoopType(loopType)
        .setEase(effectType)
        .setIgnoreTimeScale();
}
