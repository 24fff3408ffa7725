/*
 * Slides the object back to its rest at each enabling. PrepareSlide has to come first: it puts the
 * object at its rest, which is then read as the target.
 */
#include "ui_kit/move_effect_handler.h"

#include "engine/core/game_object.h"
#include "engine/tween/tween.h"
#include "engine/ui/rect_transform.h"
#include "ui_kit/kit_space.h"

void MoveEffectHandler::OnEnable() {
    engine::GameObject& o = gameObject();
    const float from = kit::PrepareSlide(o, _moveMode, defaultValue, _InitialPosition);
    const bool onY = kit::SlidesOnY(_moveMode);
    const glm::vec3 world = kit::WorldPosition(o);
    const float rest = onY ? world.y : world.x;
    float start = from;
    if (auto* rect = o.GetComponent<engine::RectTransform>()) {
        // The tween runs on the rectangle, so the world start is carried over to it.
        start = (onY ? rect->anchoredPosition.y : rect->anchoredPosition.x) + (from - rest);
    }
    // For Up with the rest at world y 360, anchored y 0 and distance 1000, `from` is 1360 and the
    // rectangle runs from anchored y 1000 to 0.
    engine::TweenDescr& d = onY ? kit::MoveWorldY(o, rest, moveTime) : kit::MoveWorldX(o, rest, moveTime);
    d.setFrom(start).setDelay(moveDelay).setEase(kit::kDefaultEase);
}
