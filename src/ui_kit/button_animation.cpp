/*
 * The pointer callbacks only set `_pressed`; Update compares it with `mb_btnDown`, the look last
 * applied, and so asks for one scale tween per change.
 */
#include "ui_kit/button_animation.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"
#include "ui_kit/press_hook.h"

void ButtonAnimation::Awake() {
    // The callbacks hold a Ref instead of a bare pointer, so the first one can report whether the
    // component still exists.
    engine::Ref<ButtonAnimation> self(this);
    kit::HookPress(
        gameObject(), [self] { return static_cast<bool>(self); }, [self] { self->OnPointerDown(); },
        [self] { self->OnPointerUp(); });
}

void ButtonAnimation::Update() {
    const float z = transform().localScale.z;
    if (_pressed && !mb_btnDown) {
        mb_btnDown = true;
        engine::Tween::scale(&gameObject(), glm::vec3(0.9f, 0.9f, z), 0.0f).setIgnoreTimeScale();
    } else if (!_pressed && mb_btnDown) {
        mb_btnDown = false;
        engine::Tween::scale(&gameObject(), glm::vec3(Scalval.x, Scalval.y, z), 0.0f).setIgnoreTimeScale();
    }
}
