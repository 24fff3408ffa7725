/*
 * Walks the object trees under root canvases into one flat list of elements in draw order, and
 * uses that list both ways: read forwards it becomes the draw list, read backwards it finds what a
 * touch hits. Each frame, input is updated first and its touches are then routed. A press stores a
 * capture for its finger, and later moves and the release follow that capture instead of whatever
 * lies under the finger. Handler calls can change the scene, so routing discards its cached list
 * after them.
 */
#include "engine/ui/ui_module.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_layout.h"

namespace engine {

namespace {

/// The elements of one canvas (or of a nested canvas that sorts on its own), in hierarchy order.
struct Group {
    int sortOrder = 0;
    // Breaks ties between groups with equal sortOrder: the lower sequence is drawn first and so
    // lies underneath.
    unsigned long long sequence = 0;
    // Indices into the collected list, not pointers, because that vector reallocates while the
    // walk is still adding to it.
    std::vector<size_t> members;
};

// Accepts null so that the result of a failed dynamic_cast can be passed straight in.
bool Usable(const Behaviour* b) {
    return b && !b->isDestroyed() && b->enabled();
}

// Goes through all components of the type instead of taking the first, so a disabled one does not
// hide an enabled one on the same object.
template <typename T> T* UsableOn(const GameObject& object) {
    for (T* c : object.GetComponents<T>()) {
        if (Usable(c)) {
            return c;
        }
    }
    return nullptr;
}

// A cross-cast: a Behaviour need not be a PointerHandler, and null means this one takes no
// touches.
PointerHandler* AsHandler(Behaviour* b) {
    return dynamic_cast<PointerHandler*>(b);
}

} // namespace

// Collection -------------------------------------------------------------------------------------

std::vector<UiModule::Element> UiModule::CollectElements() const {
    std::vector<Element> all;
    std::vector<Group> groups;

    // Depth-first in child order, so later siblings (drawn later) come later.
    auto visit = [&](auto&& self, GameObject& object, const UiLayout& layout, bool clipped, Rect clip,
                     size_t group, bool isRoot) -> void {
        // Returning here drops the whole subtree. Checking activeSelf is enough because the walk
        // starts at a root that is active in the hierarchy and descends only through active
        // objects.
        if (!object.activeSelf() || object.isDestroyed()) {
            return;
        }
        if (const Canvas* canvas = object.GetComponent<Canvas>(); canvas && !isRoot) {
            if (!canvas->enabled()) {
                return;
            }
            // From here down, elements join a new group that is sorted against the other canvases,
            // while layout and clip still come from the parent. A nested canvas without
            // overrideSorting stays in its parent's group.
            if (canvas->overrideSorting) {
                groups.push_back({canvas->sortOrder, canvas->sequence(), {}});
                group = groups.size() - 1;
            }
        }
        const Rect rect = layout.ScreenRect();
        Rect childClip = clip;
        bool childClipped = clipped;
        for (const auto& owned : object.components()) {
            Component* c = owned.get();
            auto* b = dynamic_cast<Behaviour*>(c);
            if (!Usable(b)) {
                continue;
            }
            Element e;
            e.component = c;
            e.rect = rect;
            // The element gets the clip inherited from above. A scroll view narrows only
            // childClip, so it does not clip itself or other components on its object.
            e.clipped = clipped;
            e.clip = clip;
            e.sortOrder = groups[group].sortOrder;
            if (auto* image = dynamic_cast<Image*>(c)) {
                e.kind = Kind::Image;
                e.raycast = image->raycastTarget;
            } else if (auto* text = dynamic_cast<Text*>(c)) {
                e.kind = Kind::Text;
                e.raycast = text->raycastTarget;
            } else if (dynamic_cast<Slider*>(c)) {
                e.kind = Kind::Slider;
                e.raycast = true;
            } else if (dynamic_cast<Button*>(c)) {
                e.kind = Kind::Button;
                e.raycast = true;
            } else if (dynamic_cast<ScrollView*>(c)) {
                e.kind = Kind::ScrollView;
                e.raycast = true;
                // Nested scroll views clip to their overlap: with x ranges 0 to 100 outside and 50
                // to 150 inside, children show only from 50 to 100.
                childClip = clipped ? clip.Intersect(rect) : rect;
                childClipped = true;
            } else {
                continue;
            }
            all.push_back(e);
            groups[group].members.push_back(all.size() - 1);
        }
        for (Transform* child : object.transform().children()) {
            GameObject& co = child->gameObject();
            self(self, co, layout.Child(co), childClipped, childClip, group, false);
        }
    };

    for (Canvas* canvas : Canvas::All()) {
        // Canvas::All() can include canvases of another engine, so those are skipped. Nested
        // canvases are skipped too, since the walk from their root reaches them and they would
        // otherwise be collected twice.
        if (canvas->isDestroyed() || &canvas->gameObject().engine() != &engine_ || !canvas->enabled() ||
            !canvas->gameObject().activeInHierarchy() || !canvas->isRoot()) {
            continue;
        }
        groups.push_back({canvas->sortOrder, canvas->sequence(), {}});
        visit(visit, canvas->gameObject(), UiLayout::Screen(), false, Rect{}, groups.size() - 1, true);
    }

    // Orders whole groups and leaves the hierarchy order inside each alone. Groups given as
    // (sortOrder, sequence) (5, 1), (0, 3), (0, 2) come out as (0, 2), (0, 3), (5, 1), so the last
    // is on top.
    std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) {
        return a.sortOrder != b.sortOrder ? a.sortOrder < b.sortOrder : a.sequence < b.sequence;
    });
    std::vector<Element> ordered;
    ordered.reserve(all.size());
    for (const Group& g : groups) {
        for (size_t i : g.members) {
            ordered.push_back(all[i]);
        }
    }
    return ordered;
}

// Hit testing ------------------------------------------------------------------------------------

const UiModule::Element* UiModule::HitElement(const std::vector<Element>& elements, glm::vec2 point) const {
    // Backwards, so the element drawn last wins. Elements without raycast let the touch through to
    // what is beneath, and a clipped one counts only where its clip also contains the point. The
    // returned pointer points into `elements` and is valid only as long as that vector.
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        if (it->raycast && it->rect.Contains(point) && (!it->clipped || it->clip.Contains(point))) {
            return &*it;
        }
    }
    return nullptr;
}

// A hit that handles touches itself is returned as is; otherwise the search climbs from the hit's
// own object to the nearest usable control, so a label inside a button resolves to the button. On
// one object a button is preferred to a slider, and a slider to a scroll view. The root canvas
// object is still examined before the climb stops. The interactable flag is not consulted here.
Behaviour* UiModule::HandlerFor(Component& hit) const {
    if (auto* b = dynamic_cast<Behaviour*>(&hit); b && AsHandler(b)) {
        return b;
    }
    for (const Transform* t = &hit.transform(); t; t = t->parent()) {
        const GameObject& o = t->gameObject();
        if (auto* button = UsableOn<Button>(o)) {
            return button;
        }
        if (auto* slider = UsableOn<Slider>(o)) {
            return slider;
        }
        if (auto* scroll = UsableOn<ScrollView>(o)) {
            return scroll;
        }
        if (o.GetComponent<Canvas>() && o.GetComponent<Canvas>()->isRoot()) {
            break;
        }
    }
    return nullptr;
}

Behaviour* UiModule::HandlerAt(const std::vector<Element>& elements, glm::vec2 point) const {
    const Element* hit = HitElement(elements, point);
    return hit ? HandlerFor(*hit->component) : nullptr;
}

Component* UiModule::UiElementAt(glm::vec2 point) const {
    // Kept in a named local because `hit` points into it.
    const std::vector<Element> elements = CollectElements();
    const Element* hit = HitElement(elements, point);
    if (!hit) {
        return nullptr;
    }
    if (Behaviour* handler = HandlerFor(*hit->component)) {
        return handler;
    }
    return hit->component;
}

// Once a drag has passed from a button to its scroll view, the finger counts as holding the scroll
// view. If several fingers hold the control, the lowest finger id is returned, as the map is
// ordered by id.
std::optional<int> UiModule::FingerHolding(const Component& control) const {
    for (const auto& [finger, capture] : captures_) {
        if (capture.handler.get() == &control) {
            return finger;
        }
    }
    return std::nullopt;
}

// Drawing ----------------------------------------------------------------------------------------

std::vector<UiDrawItem> UiModule::CollectDrawList() const {
    std::vector<UiDrawItem> items;
    for (const Element& e : CollectElements()) {
        UiDrawItem item;
        item.rect = e.rect;
        item.clipped = e.clipped;
        item.clip = e.clip;
        item.sortOrder = e.sortOrder;
        item.source = e.component;
        if (e.kind == Kind::Image) {
            // The static_cast relies on CollectElements having set kind from a successful
            // dynamic_cast; a new kind must keep the two in step.
            const auto* image = static_cast<const Image*>(e.component);
            item.kind = UiDrawKind::Image;
            item.color = image->color;
            item.sprite = image->sprite;
            item.picture = image->picture;
            item.preserveAspect = image->preserveAspect;
            item.fillMethod = image->fillMethod;
            item.fillAmount = std::clamp(image->fillAmount, 0.0f, 1.0f);
            item.cornerRadius = image->cornerRadius;
        } else if (e.kind == Kind::Text) {
            const auto* text = static_cast<const Text*>(e.component);
            item.kind = UiDrawKind::Text;
            item.color = text->color;
            item.text = text->text;
            item.fontSize = text->fontSize;
            item.alignment = text->alignment;
        } else if (e.kind == Kind::Slider) {
            const auto* slider = static_cast<const Slider*>(e.component);
            item.kind = UiDrawKind::Slider;
            item.color = slider->backgroundColor;
            item.sliderValue = slider->normalizedValue();
            item.sliderDirection = slider->direction;
            item.sliderFillColor = slider->fillColor;
            item.sliderHandleColor = slider->handleColor;
            item.interactable = slider->interactable;
        } else {
            continue; // buttons and scroll views are drawn through their images
        }
        // Images and texts take their pressed and interactable state from the nearest usable
        // button on or above them, so all parts of a button change together. Sliders have already
        // set their own interactable value.
        if (e.kind != Kind::Slider) {
            for (const Transform* t = &e.component->transform(); t; t = t->parent()) {
                if (const Button* button = UsableOn<Button>(t->gameObject())) {
                    item.pressed = button->isPressed();
                    item.interactable = button->interactable;
                    break;
                }
            }
        }
        items.push_back(std::move(item));
    }
    return items;
}

// Routing ----------------------------------------------------------------------------------------

void UiModule::BeginFrame(Engine& engine) {
    Input* input = engine.GetModule<Input>();
    if (!input) {
        if (!warnedNoInput_) {
            Log("ui")->warn("no input module: the UI takes no touches");
            warnedNoInput_ = true;
        }
        return;
    }
    input->Update(engine);
    Route(*input);
}

void UiModule::Route(Input& input) {
    // Callbacks may show or hide canvases: the element list is rebuilt after any of them ran.
    std::optional<std::vector<Element>> elements;
    // Collects on first use, so a frame that needs no hit test does not walk the scene. The
    // reference it returns is good only until the next elements.reset().
    auto current = [&]() -> const std::vector<Element>& {
        if (!elements) {
            elements = CollectElements();
        }
        return *elements;
    };

    // A copy, so callbacks that affect the input's own list cannot disturb this loop.
    const std::vector<Touch> touches = input.touches();
    for (const Touch& touch : touches) {
        const int finger = touch.fingerId;
        if (touch.phase == TouchPhase::Began) {
            // Forgets what the finger held before. If the new press lands on nothing, the finger
            // has no capture and its later moves and release are ignored.
            captures_.erase(finger);
            Behaviour* handler = HandlerAt(current(), touch.position);
            if (!handler) {
                continue;
            }
            Capture capture;
            capture.handler = handler;
            capture.start = touch.position;
            // Only a press on a button can turn into scrolling; a slider inside a scroll view
            // keeps its drag. The nearest usable scroll view above the button is remembered now,
            // for use if the finger moves far enough.
            if (dynamic_cast<Button*>(handler) && handler->transform().parent()) {
                for (const Transform* t = handler->transform().parent(); t; t = t->parent()) {
                    if (auto* scroll = UsableOn<ScrollView>(t->gameObject())) {
                        capture.scroll = scroll;
                        break;
                    }
                }
            }
            // Stored before PointerDown runs, so a callback that asks FingerHolding already finds
            // this finger.
            captures_[finger] = capture;
            AsHandler(handler)->PointerDown(touch.position);
            elements.reset();
            continue;
        }

        auto it = captures_.find(finger);
        if (it == captures_.end()) {
            continue;
        }
        Capture& capture = it->second;
        if (!capture.handler) {
            captures_.erase(it); // the control was destroyed while held
            continue;
        }
        switch (touch.phase) {
        case TouchPhase::Moved:
            // Distance is measured from where the press began, so many small moves add up, and a
            // move of exactly kDragThreshold still belongs to the button.
            if (capture.scroll && !capture.scrolling &&
                glm::length(touch.position - capture.start) > ScrollView::kDragThreshold) {
                // The finger is scrolling the list, not pressing the button it started on.
                AsHandler(capture.handler.get())->PointerUp(touch.position, false);
                capture.handler = capture.scroll.get();
                capture.scrolling = true;
                // The scroll view is told of a press at the original point and then of the whole
                // movement so far. With a start of (100, 200) and the finger now at (100, 230),
                // the first drag is (0, 30), so the distance covered before the threshold is not
                // lost. Later moves pass on only their own delta.
                AsHandler(capture.handler.get())->PointerDown(capture.start);
                AsHandler(capture.handler.get())->PointerDrag(touch.position, touch.position - capture.start);
            } else {
                AsHandler(capture.handler.get())->PointerDrag(touch.position, touch.deltaPosition);
            }
            elements.reset();
            break;
        case TouchPhase::Ended: {
            Behaviour* handler = capture.handler.get();
            // Decided before PointerUp, whose callbacks may move or hide the control. Comparing
            // handlers, not elements, means that lifting over a button's label still counts as
            // over the button.
            const bool over = HandlerAt(current(), touch.position) == handler;
            // Erased before the callback, so the finger is already free when it runs. `capture`
            // refers into the erased entry, which is why the handler was copied out first.
            captures_.erase(it);
            AsHandler(handler)->PointerUp(touch.position, over);
            elements.reset();
            break;
        }
        case TouchPhase::Canceled: {
            Behaviour* handler = capture.handler.get();
            captures_.erase(it);
            // Passing false ends the press without a click, even if the finger is still over the
            // control.
            AsHandler(handler)->PointerUp(touch.position, false);
            elements.reset();
            break;
        }
        case TouchPhase::Stationary:
        case TouchPhase::Began:
            break;
        }
    }
    // Fingers the input no longer knows (a reset) let go without a click.
    for (auto it = captures_.begin(); it != captures_.end();) {
        if (!input.FindTouch(it->first)) {
            if (it->second.handler) {
                // No current position exists for a vanished finger, so the point where it went
                // down is used.
                AsHandler(it->second.handler.get())->PointerUp(it->second.start, false);
            }
            it = captures_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace engine
