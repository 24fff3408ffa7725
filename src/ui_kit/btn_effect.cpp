/*
 * Runs a ping-pong tween on the button's colour or scale, from Start or on request, until
 * BtnEffectOff cancels it.
 */
#include "ui_kit/btn_effect.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"

void BtnEffect::Start() {
    if (mb_IsStartOnAwake) {
        BtnEffectOn();
    }
}

void BtnEffect::BtnEffectOn() {
    engine::GameObject* o = &gameObject();
    if (mb_colorEffect) {
        engine::Tween::color(o, _color, mf_SpeedOfAnimation)
            .setEase(engine::EaseType::InOutSine)
            .setDelay(0.0f)
            .setLoopType(engine::LoopType::PingPong);
        return;
    }
    // The present z is passed on as the target, so that only x and y pulse.
    engine::Tween::scale(o, glm::vec3(mf_size, mf_size, transform().localScale.z), mf_SpeedOfAnimation)
        .setName("BtnEffect")
        .setEase(engine::EaseType::InOutSine)
        .setDelay(0.0f)
        .setLoopType(engine::LoopType::PingPong);
}

void BtnEffect::BtnEffectOff() {
    engine::Tween::cancel(&gameObject());
}
