/*
 * Starts one endless linear tween of the scale towards 1.0 + newChangeValue and back; both fields
 * are read once, in Start.
 */
#include "ads/button_animation_for_ads.h"

#include "engine/core/game_object.h"
#include "engine/tween/tween.h"

void ButtonAnimationForAds::Start() {
    engine::Tween::scale(&gameObject(), glm::vec3(1.0f + newChangeValue), timeForAnim)
        .setEase(engine::EaseType::Linear)
        .setLoopPingPong();
}
