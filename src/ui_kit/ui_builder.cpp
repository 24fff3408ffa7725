/*
 * Assembles interface objects out of engine components in landscape reference units. Placed
 * creates an object under its parent and gives it a fixed rectangle; Panel, Label, Button and
 * Slider start from it and then add the component that draws or reacts. Canvas stretches its
 * rectangle instead and is the root the others hang from. Button reuses Label for its caption, and
 * Popup combines Canvas, Panel and Label. The builder keeps no record of what it made, so callers
 * hold on to the returned pointers, and Portrait is applied afterwards to an object that already
 * exists.
 */
#include "ui_kit/ui_builder.h"

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "ui_kit/button_anims.h"

namespace {
// A null parent is passed on as a null parent transform.
engine::GameObject* Placed(engine::Engine& e, engine::GameObject* parent, const std::string& name,
                           const UiBuilder::Place& p) {
    engine::GameObject* o = e.CreateObject(name, parent ? &parent->transform() : nullptr);
    o->AddComponent<engine::RectTransform>()->SetFixed(p.anchor, p.position, p.size);
    return o;
}
} // namespace

engine::GameObject* UiBuilder::Canvas(const std::string& name, int sortOrder, bool shown) {
    engine::GameObject* o = engine_.CreateObject(name);
    o->AddComponent<engine::RectTransform>()->SetStretch();
    auto* canvas = o->AddComponent<engine::Canvas>();
    canvas->sortOrder = sortOrder;
    // Hiding disables the Canvas component and leaves the object itself active, so a hidden popup
    // is shown by enabling that component.
    canvas->SetEnabled(shown);
    return o;
}

engine::GameObject* UiBuilder::Panel(engine::GameObject* parent, const std::string& name, Place place,
                                     glm::vec4 colour, float cornerRadius) {
    engine::GameObject* o = Placed(engine_, parent, name, place);
    auto* image = o->AddComponent<engine::Image>();
    image->color = colour;
    image->cornerRadius = cornerRadius;
    return o;
}

engine::Text* UiBuilder::Label(engine::GameObject* parent, const std::string& name, Place place,
                               const std::string& text, float fontSize, glm::vec4 colour) {
    engine::GameObject* o = Placed(engine_, parent, name, place);
    auto* t = o->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = colour;
    t->raycastTarget = false; // labels never swallow a thumb meant for a control
    return t;
}

engine::Button* UiBuilder::Button(engine::GameObject* parent, const std::string& name, Place place,
                                  const std::string& command, std::function<void(const std::string&)> onClick,
                                  const std::string& sprite, const std::string& caption, glm::vec4 colour) {
    engine::GameObject* o = Placed(engine_, parent, name, place);
    auto* image = o->AddComponent<engine::Image>();
    image->color = colour;
    // The radius is a quarter of the shorter side: a 200 by 80 button gets 20.
    image->cornerRadius = std::min(place.size.x, place.size.y) * 0.25f;
    auto* b = o->AddComponent<engine::Button>();
    b->command = command;
    // An empty function is left out of the list, because calling an empty std::function throws.
    if (onClick) {
        b->onClick.push_back(std::move(onClick));
    }
    if (!sprite.empty()) {
        // The icon is a square of 0.55 times the shorter side, 55 units on a 160 by 100 button.
        // With a caption its anchor moves up from 0.5 to 0.62 of the height to make room below.
        engine::GameObject* icon = Placed(engine_, o, name + "Icon",
                                          {{0.5f, caption.empty() ? 0.5f : 0.62f},
                                           {0, 0},
                                           glm::vec2(std::min(place.size.x, place.size.y) * 0.55f)});
        auto* iconImage = icon->AddComponent<engine::Image>();
        iconImage->sprite = sprite;
        // A touch on the icon has to reach the button's own image underneath.
        iconImage->raycastTarget = false;
    }
    if (!caption.empty()) {
        Label(o, name + "Caption", {{0.5f, sprite.empty() ? 0.5f : 0.2f}, {0, 0}, {place.size.x, 28.0f}},
              caption, sprite.empty() ? 26.0f : 18.0f);
    }
    return b;
}

engine::Slider* UiBuilder::Slider(engine::GameObject* parent, const std::string& name, Place place, float min,
                                  float max, bool vertical) {
    engine::GameObject* o = Placed(engine_, parent, name, place);
    auto* s = o->AddComponent<engine::Slider>();
    s->minValue = min;
    s->maxValue = max;
    s->direction = vertical ? engine::SliderDirection::BottomToTop : engine::SliderDirection::LeftToRight;
    // A range that spans zero, such as -1 to 1, starts at 0; others start at the lower end, so 2
    // to 8 starts at 2.
    s->SetValueWithoutNotify(min < 0.0f && max > 0.0f ? 0.0f : min);
    return s;
}

// A null object, or one without a RectTransform, is ignored. The landscape rectangle is left as it
// was.
void UiBuilder::Portrait(engine::GameObject* object, Place place) {
    auto* rect = object ? object->GetComponent<engine::RectTransform>() : nullptr;
    if (!rect) {
        return;
    }
    // The pivot follows the anchor, as Place puts it in every shape.
    rect->portrait = engine::RectTransform::Placement{place.anchor, place.anchor, place.anchor,
                                                      place.position, place.size};
}

// Returns the panel, not the canvas, so that callers parent their content to it.
engine::GameObject* UiBuilder::Popup(const std::string& name, int sortOrder, const std::string& title,
                                     glm::vec2 size) {
    // The canvas itself is the dimmed backdrop: it also keeps touches from reaching the controls below.
    engine::GameObject* canvas = Canvas(name, sortOrder, false);
    canvas->AddComponent<engine::Image>()->color = {0.0f, 0.0f, 0.0f, 0.55f};
    canvas->AddComponent<ButtonAnims>();
    engine::GameObject* panel =
        Panel(canvas, name + "Panel", {{0.5f, 0.5f}, {0, 0}, size}, {0.12f, 0.16f, 0.22f, 0.96f}, 24.0f);
    // Anchored to the panel's top edge, the title keeps its 50 unit offset whatever height the
    // popup has.
    Label(panel, name + "Title", {{0.5f, 1.0f}, {0, -50}, {size.x, 60}}, title, 44.0f,
          {1.0f, 0.85f, 0.3f, 1.0f});
    return panel;
}
