/*
 * Translates between the kit's world positions and the anchored positions that interface
 * rectangles store, and reads or writes alphas. UnscaledPivot finds a rectangle's place by walking
 * down from its top-most ancestor; the setters and move requests subtract that place from the
 * target and add the difference to the anchored position. Objects without a rectangle go through
 * their transform instead.
 */
#include "ui_kit/kit_space.h"

#include <vector>

#include "engine/core/clock.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace kit {

namespace {

constexpr glm::vec2 kReference{1280.0f, 720.0f};

// The pivot of `object` in canvas space, laid out as if every scale were 1.
glm::vec2 UnscaledPivot(const engine::GameObject& object) {
    std::vector<const engine::GameObject*> chain; // object first
    for (const engine::Transform* t = &object.transform(); t; t = t->parent()) {
        chain.push_back(&t->gameObject());
    }
    glm::vec2 lo{0.0f};
    glm::vec2 hi = kReference;
    glm::vec2 pivot{0.0f};
    bool placedOne = false;
    // Runs from the root down, since each rectangle is laid out inside the lo and hi corners of
    // the one above. Objects without a rectangle are skipped, so their children use the nearest
    // rectangle higher up.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const auto* rt = (*it)->GetComponent<engine::RectTransform>();
        if (!rt) {
            continue;
        }
        if (!placedOne) {
            // The top-most rectangle (a canvas) fills the screen whatever it says.
            placedOne = true;
            // A top-most rectangle asked for its own position therefore gets (0, 0).
            pivot = lo;
            continue;
        }
        const engine::RectTransform::Placement p = rt->Active();
        const glm::vec2 size = hi - lo;
        const glm::vec2 aMin = lo + p.anchorMin * size;
        const glm::vec2 aMax = lo + p.anchorMax * size;
        // The size is the span between the anchors plus sizeDelta. In a 1280 by 720 parent, both
        // anchors at (0.5, 0.5), sizeDelta (200, 100), a centred pivot and anchoredPosition (10,
        // 0) put the pivot at (650, 360) and the corners at (550, 310) and (750, 410).
        const glm::vec2 own = (aMax - aMin) + p.sizeDelta;
        pivot = aMin + (aMax - aMin) * p.pivot + p.anchoredPosition;
        lo = pivot - own * p.pivot;
        hi = lo + own;
    }
    return pivot;
}

engine::RectTransform* Rect(engine::GameObject& object) {
    return object.GetComponent<engine::RectTransform>();
}

} // namespace

glm::vec3 WorldPosition(const engine::GameObject& object) {
    if (object.GetComponent<engine::RectTransform>()) {
        return glm::vec3(UnscaledPivot(object), 0.0f);
    }
    return object.transform().position();
}

void SetWorldX(engine::GameObject& object, float x) {
    if (auto* rt = Rect(object)) {
        // Moving the anchored position by one moves the pivot by one, so adding the remaining
        // distance lands on x whatever the anchors are.
        rt->anchoredPosition.x += x - WorldPosition(object).x;
        return;
    }
    glm::vec3 p = object.transform().position();
    p.x = x;
    object.transform().SetPosition(p);
}

void SetWorldY(engine::GameObject& object, float y) {
    if (auto* rt = Rect(object)) {
        rt->anchoredPosition.y += y - WorldPosition(object).y;
        return;
    }
    glm::vec3 p = object.transform().position();
    p.y = y;
    object.transform().SetPosition(p);
}

// World and anchored positions of an interface element differ by a fixed offset (scales are
// left out), so a world target becomes an anchored one by adding the present difference.
float PushOffRest(engine::GameObject& object, bool xDir, bool yDir, bool left, bool up, float shift,
                  float rest) {
    if (xDir) {
        // Read before the push, because afterwards the position is the displaced one: at 640 with
        // shift 1 and left set, the element goes to 639 and 640 is kept. A second call before it
        // has come back would take 639 as the rest.
        rest = WorldPosition(object).x;
        SetWorldX(object, left ? rest - shift : rest + shift);
    }
    if (yDir) {
        rest = WorldPosition(object).y;
        SetWorldY(object, up ? rest + shift : rest - shift);
    }
    return rest;
}

engine::TweenDescr& MoveWorldX(engine::GameObject& object, float to, float time) {
    if (auto* rt = Rect(object)) {
        // The anchored target is worked out at the request, so a parent that moves during the
        // tween carries the end point with it.
        return engine::Tween::moveRectX(&object, rt->anchoredPosition.x + (to - WorldPosition(object).x),
                                        time);
    }
    return engine::Tween::moveX(&object, to, time);
}

engine::TweenDescr& MoveWorldY(engine::GameObject& object, float to, float time) {
    if (auto* rt = Rect(object)) {
        return engine::Tween::moveRectY(&object, rt->anchoredPosition.y + (to - WorldPosition(object).y),
                                        time);
    }
    return engine::Tween::moveY(&object, to, time);
}

engine::TweenDescr& MoveWorld(engine::GameObject& object, glm::vec3 to, float time) {
    if (auto* rt = Rect(object)) {
        const glm::vec2 offset = glm::vec2(to) - glm::vec2(WorldPosition(object));
        return engine::Tween::moveRect(&object, rt->anchoredPosition + offset, time);
    }
    return engine::Tween::move(&object, to, time);
}

float Alpha(const engine::GameObject& object, bool isText) {
    if (isText) {
        if (const auto* text = object.GetComponent<engine::Text>()) {
            return text->color.a;
        }
    } else if (const auto* image = object.GetComponent<engine::Image>()) {
        return image->color.a;
    }
    return 1.0f;
}

void SetAlpha(engine::GameObject& object, bool isText, float alpha) {
    if (isText) {
        if (auto* text = object.GetComponent<engine::Text>()) {
            text->color.a = alpha;
        }
    } else if (auto* image = object.GetComponent<engine::Image>()) {
        image->color.a = alpha;
    }
}

bool FrozenNow() {
    // Only an exact zero counts as frozen; slow motion is still game time.
    return engine::Time::timeScale() == 0.0f;
}

} // namespace kit
