/*
 * Gives press feedback with tweens that start displaced and end at the object's resting state.
 * Awake registers the handler through kit::HookPress with a self reference that doubles as the
 * liveness test, and the handler starts whichever of the three effects are switched on, each
 * lasting half a second.
 */
#include "ui_kit/on_mouse_down_effect.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"
#include "engine/ui/rect_transform.h"
#include "ui_kit/kit_space.h"
#include "ui_kit/press_hook.h"

void OnMouseDownEffect::Awake() {
    engine::Ref<OnMouseDownEffect> self(this);
    kit::HookPress(
        gameObject(), [self] { return static_cast<bool>(self); }, [self] { self->OnMouseDown(); }, {});
}

void OnMouseDownEffect::OnMouseDown() {
    engine::GameObject& o = gameObject();
    // A press during a running tween is dropped; otherwise a half-grown scale would be read below
    // as the resting one, and quick taps would leave the object smaller.
    if (engine::Tween::isTweening(&o)) {
        return;
    }
    const glm::vec3 s = transform().localScale;
    if (scale) {
        engine::Tween::scale(&o, s, 0.5f)
            .setFrom(glm::vec3(0.8f * s.x, 0.8f * s.y, 0.5f))
            .setEase(kit::kDefaultEase);
    }
    if (fade) {
        engine::Tween::alphaFrom(&o, 0.5f, 0.5f).setEase(kit::kDefaultEase);
    }
    if (posY) {
        // The local y less 0.1 is taken as a world coordinate: the hop was tuned that way.
        const float rest = kit::WorldPosition(o).y;
        float from = transform().localPosition.y - 0.1f;
        if (auto* rect = o.GetComponent<engine::RectTransform>()) {
            from = rect->anchoredPosition.y - 0.1f;
            from = rect->anchoredPosition.y + (from - rest);
        }
        kit::MoveWorldY(o, rest, 0.5f).setFrom(from).setEase(kit::kDefaultEase);
    }
}
