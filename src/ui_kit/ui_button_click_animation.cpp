/*
 * Scales a button on press and release around a shared resting scale, mv_ButtonScale. The press
 * applies its dip at once, while the release chooses the resting scale by object name and tweens
 * to it.
 */
#include "ui_kit/ui_button_click_animation.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"
#include "ui_kit/press_hook.h"

void UIButtonClickAnimation::Awake() {
    engine::Ref<UIButtonClickAnimation> self(this);
    kit::HookPress(
        gameObject(), [self] { return static_cast<bool>(self); }, [self] { self->OnPointerDown(); },
        [self] { self->OnPointerUp(); });
}

void UIButtonClickAnimation::Start() {
    // These assignments replace any values given to the fields before Start.
    mv_ButtonScale = glm::vec3(1.0f);
    mv_ButtonScaleHAlt = glm::vec3(1.2f);
    mv_ButtonScaleHorn = glm::vec3(1.5f);
    MainVal = glm::vec3(1.0f);
}

void UIButtonClickAnimation::OnPointerDown() {
    // "Horn" dips to 0.8 on its first press, and to 1.3 once a release has made its resting scale
    // 1.5.
    transform().localScale = mv_ButtonScale - glm::vec3(0.2f);
}

void UIButtonClickAnimation::OnPointerUp() {
    const std::string& name = gameObject().name;
    mv_ButtonScale = name == "Halt" ? mv_ButtonScaleHAlt : name == "Horn" ? mv_ButtonScaleHorn : MainVal;
    engine::Tween::scale(&gameObject(), mv_ButtonScale, 0.25f).setEase(engine::EaseType::OutBack);
}
