/*
 * Restarts a grow-in on each enable and gives the object back to its animator when the growth
 * completes.
 */
#include "ui_kit/scale_effect_handler.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"
#include "ui_kit/kit_space.h"

void ScaleEffectHandler::OnEnable() {
    engine::GameObject* o = &gameObject();
    if (myAnimator) {
        myAnimator->SetEnabled(false);
    }
    // Drops tweens left from an earlier enable, including the endless rocking, before new ones
    // start.
    engine::Tween::cancel(o);
    transform().localScale = glm::vec3(1.0f);
    // The callback captures this copy instead of the component, and tests it when the tween ends.
    engine::Ref<engine::Animator> animator = myAnimator;
    engine::Tween::scale(o, glm::vec3(1.0f), scaleTime)
        .setFrom(glm::vec3(0.0f))
        .setDelay(scaleDelay)
        .setEase(kit::kDefaultEase)
        .setOnComplete([animator] {
            if (animator) {
                animator->SetEnabled(true);
            }
        });
    if (NeedLoopAnim) {
        transform().SetLocalEulerAngles({0.0f, 0.0f, 10.0f});
        engine::Tween::rotateLocal(o, {0.0f, 0.0f, -10.0f}, 1.0f)
            .setEase(engine::EaseType::Linear)
            .setLoopType(engine::LoopType::PingPong);
    }
}
