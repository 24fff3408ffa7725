/*
 * Turns anchors, pivots and offsets into rectangles by climbing from an object to its top-most
 * canvas, then composing one layout per level back down. Nothing is cached: each query reads the
 * live fields and one process-wide visible-screen rectangle, so a change to either shows in the
 * next query. That rectangle also decides whether a portrait placement replaces the ordinary
 * fields. The maths keeps y up until the last conversion.
 */
#include "engine/ui/rect_transform.h"

#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_layout.h"

namespace engine {

namespace {
constexpr glm::vec2 kReference{1280.0f, 720.0f};

Rect& ShownScreen() {
    static Rect screen{0.0f, 0.0f, kReference.x, kReference.y};
    return screen;
}
} // namespace

void SetUiScreen(const Rect& visibleReference) {
    ShownScreen() = visibleReference;
}

Rect UiScreen() {
    return ShownScreen();
}

// Writes only the ordinary fields; a portrait placement still wins in a tall window.
void RectTransform::SetFixed(glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    anchorMin = anchorMax = pivot = anchor;
    anchoredPosition = position;
    sizeDelta = size;
}

void RectTransform::SetStretch(glm::vec2 min, glm::vec2 max) {
    anchorMin = min;
    anchorMax = max;
    anchoredPosition = glm::vec2(0.0f);
    sizeDelta = glm::vec2(0.0f);
}

bool RectTransform::PortraitHolds() const {
    // The comparison is strict, so a square window keeps the ordinary fields.
    const Rect screen = ShownScreen();
    return portrait.has_value() && screen.width < screen.height;
}

RectTransform::Placement RectTransform::Active() const {
    if (PortraitHolds()) {
        return *portrait;
    }
    return {anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta};
}

glm::vec2 RectTransform::tweenAnchoredPosition() const {
    return PortraitHolds() ? portrait->anchoredPosition : anchoredPosition;
}

void RectTransform::setTweenAnchoredPosition(glm::vec2 position) {
    (PortraitHolds() ? portrait->anchoredPosition : anchoredPosition) = position;
}

Rect RectTransform::WorldRect() const {
    return ComputeUiLayout(gameObject()).ScreenRect();
}

Rect UiRectOf(const GameObject& object) {
    return ComputeUiLayout(object).ScreenRect();
}

UiLayout UiLayout::Screen() {
    // The root's pivot sits at the lower-left corner of what the window shows, in canvas space
    // (y up from the reference space's bottom edge).
    const Rect shown = ShownScreen();
    UiLayout l;
    // A shown rect with y -100 and height 920 gives 720 - 820 = -100, below the reference bottom
    // edge.
    l.origin = {shown.x, kReference.y - (shown.y + shown.height)};
    l.localMax = {shown.width, shown.height};
    return l;
}

UiLayout UiLayout::Child(const GameObject& child) const {
    const RectTransform* rt = child.GetComponent<RectTransform>();
    if (!rt) {
        // The parent's layout passes through whole, so this object's own local scale has no
        // effect.
        return *this;
    }
    const RectTransform::Placement p = rt->Active();
    const glm::vec2 parentSize = localMax - localMin;
    const glm::vec2 aMin = localMin + p.anchorMin * parentSize;
    const glm::vec2 aMax = localMin + p.anchorMax * parentSize;
    // Anchors 0 and 1 across a 1280 parent with a sizeDelta of -40 give a width of 1240.
    const glm::vec2 size = (aMax - aMin) + p.sizeDelta;
    const glm::vec2 pivotInParent = aMin + (aMax - aMin) * p.pivot + p.anchoredPosition;

    UiLayout l;
    // Only the parent's scale moves the pivot; the child's own scale acts around it.
    l.origin = origin + scale * pivotInParent;
    l.scale = scale * glm::vec2(child.transform().localScale);
    // Local zero is the pivot: width 200 with pivot 0.25 spans -50 to 150.
    l.localMin = -size * p.pivot;
    l.localMax = size * (glm::vec2(1.0f) - p.pivot);
    return l;
}

Rect UiLayout::ScreenRect() const {
    const glm::vec2 a = origin + scale * localMin;
    const glm::vec2 b = origin + scale * localMax;
    // A negative scale swaps the corners, so they are sorted again.
    const glm::vec2 lo = glm::min(a, b);
    const glm::vec2 hi = glm::max(a, b);
    // Canvas space has y up from the bottom; the reference space has y down from the top.
    return {lo.x, kReference.y - hi.y, hi.x - lo.x, hi.y - lo.y};
}

glm::vec2 UiLayout::ScreenDeltaToLocal(glm::vec2 delta) const {
    // A zero scale divides by 1 instead.
    const glm::vec2 s{scale.x != 0.0f ? scale.x : 1.0f, scale.y != 0.0f ? scale.y : 1.0f};
    return glm::vec2(delta.x, -delta.y) / s;
}

UiLayout ComputeUiLayout(const GameObject& object) {
    std::vector<const GameObject*> chain; // object first, root last
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        chain.push_back(&t->gameObject());
    }
    // The top-most canvas fills the screen; without one, the root does.
    size_t top = chain.size() - 1;
    // Searches from the root down, so the outermost canvas wins over nested ones.
    for (size_t i = chain.size(); i-- > 0;) {
        if (chain[i]->GetComponent<Canvas>()) {
            top = i;
            break;
        }
    }
    UiLayout layout = UiLayout::Screen();
    // Starts just below the top object, whose own placement and scale are therefore ignored.
    for (size_t i = top; i-- > 0;) {
        layout = layout.Child(*chain[i]);
    }
    return layout;
}

} // namespace engine
