/*
 * On each enabling, drops the object's tweens, sets the start alpha and then tweens the image's
 * alpha to `fadeAmount`.
 */
#include "ui_kit/fade_effect_handler.h"

#include "engine/core/game_object.h"
#include "engine/tween/tween.h"
#include "ui_kit/kit_space.h"

void FadeEffectHandler::OnEnable() {
    engine::Tween::cancel(&gameObject());
    // Applied before the tween is requested, so that the start alpha already shows while
    // `fadeDelay` runs.
    OnUpdateProcess(StartAlpha());
    RequestToFadeFrom(fadeTime, fadeDelay, fadeAmount);
}

void FadeEffectHandler::RequestToFadeFrom(float _fd_time, float _fd_delay, float _fd_Amount) {
    engine::Tween::value(&gameObject(), StartAlpha(), _fd_Amount, _fd_time)
        .setDelay(_fd_delay)
        .setEase(engine::EaseType::Linear)
        .setOnUpdate([this](float v) { OnUpdateProcess(v); });
}

void FadeEffectHandler::OnUpdateProcess(float _value) {
    kit::SetAlpha(gameObject(), false, _value);
}
