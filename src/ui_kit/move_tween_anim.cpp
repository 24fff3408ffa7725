/*
 * Slides an object to its rest at each enabling, and holds PrepareSlide, the set-up shared with
 * MoveEffectHandler. PrepareSlide puts the object at its recorded rest and works out the start;
 * OnEnable then requests a tween to the rest on one axis and overrides where it begins.
 */
#include "ui_kit/move_tween_anim.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"
#include "engine/ui/rect_transform.h"
#include "ui_kit/kit_space.h"

namespace kit {

float PrepareSlide(engine::GameObject& object, eMOVE_MODE mode, float distance, glm::vec3& initial) {
    auto* rect = object.GetComponent<engine::RectTransform>();
    // A rest already recorded is kept, so that a slide broken off halfway does not become the new
    // rest.
    if (initial == glm::vec3(0.0f)) {
        initial = rect ? glm::vec3(rect->anchoredPosition, 0.0f) : object.transform().localPosition;
    }
    // The old tween has to go before the object is put back, or it would go on moving it.
    engine::Tween::cancel(&object);
    if (rect) {
        rect->anchoredPosition = glm::vec2(initial);
    } else {
        object.transform().localPosition = initial;
    }
    // Read only once the object is back at rest: from world y 360 with distance 1000, Up gives
    // 1360 and Down -640.
    const glm::vec3 world = WorldPosition(object);
    switch (mode) {
    case eMOVE_MODE::Up:
        return world.y + distance;
    case eMOVE_MODE::Down:
        return world.y - distance;
    case eMOVE_MODE::Left:
        return world.x - distance;
    case eMOVE_MODE::Right:
        return world.x + distance;
    }
    return 0.0f;
}

} // namespace kit

void MoveTweenAnim::OnEnable() {
    engine::GameObject& o = gameObject();
    const float from = kit::PrepareSlide(o, _moveMode, defaultValue, _InitialPosition);
    const bool onY = kit::SlidesOnY(_moveMode);
    engine::TweenDescr* d = nullptr;
    if (o.GetComponent<engine::RectTransform>()) {
        // A local request whose start is a world coordinate: the designers tuned the slides to it.
        d = onY ? &engine::Tween::moveRectY(&o, _InitialPosition.y, moveTime)
                : &engine::Tween::moveRectX(&o, _InitialPosition.x, moveTime);
    } else {
        // PrepareSlide has already put the object back, so its present world position is the
        // target.
        const glm::vec3 world = transform().position();
        d = onY ? &engine::Tween::moveY(&o, world.y, moveTime) : &engine::Tween::moveX(&o, world.x, moveTime);
    }
    d->setFrom(from).setDelay(moveDelay).setEase(tweenType);
}
