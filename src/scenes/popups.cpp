#include "scenes/popups.h"

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "scenes/button_targets.h"
#include "scenes/popup_animations.h"
#include "scenes/ui_layout.h"
#include "state/content.h"
#include "ui_kit/button_animation.h"
#include "ui_kit/move_ui_base.h"

namespace {

using json = nlohmann::json;

/// One element's entry settings as the layout file's "animations" list gives them.
struct ElementAnimation {
    std::string element;
    // The whole JSON entry, including its "element" key; Configure reads the keys it knows and
    // ignores the others.
    json fields;
};

/// Gives `object` its entry animation, and a button its pressed look that also works while the
/// game is frozen (the pause popup's buttons are pressed at time scale 0).
void Attach(engine::GameObject& object, const json& fields, const json& palette) {
    PopupAnimations::Configure(*object.AddComponent<MoveUIBase>(), fields, palette);
    if (object.GetComponent<engine::Button>() && !object.GetComponent<ButtonAnimation>()) {
        object.AddComponent<ButtonAnimation>()->Scalval = object.transform().localScale;
    }
}

// Looks at direct children only, not deeper, and returns null if none has the name.
engine::GameObject* ChildNamed(engine::GameObject& parent, const std::string& name) {
    for (engine::Transform* child : parent.transform().children()) {
        if (child->gameObject().name == name) {
            return &child->gameObject();
        }
    }
    return nullptr;
}

} // namespace

void BuildGameplayPopups(UiBuilder& ui) {
    LayoutWiring wiring;
    wiring.targets = GameplayButtonTargets();
    BuildPopupLayout(ui, "popups.json", std::move(wiring));
}

void BuildPopupLayout(UiBuilder& ui, const std::string& file, LayoutWiring wiring) {
    const UiLayout layout = ReadContentUiLayout(file);
    // A refused file leaves the popups without their entry animations, and says why in the log.
    const json doc =
        content::Load("ui/" + file, PopupAnimations::ContentRules(), &PopupAnimations::Check).json;
    const json palette = doc.value("palette", json::object());
    // A popup's title is made with the popup, so its settings ride on the popup's hook.
    std::map<std::string, std::vector<ElementAnimation>> byHook;
    for (const json& a : doc.value("animations", json::array())) {
        const std::string element = a.value("element", "");
        std::string hook = element;
        const auto popup =
            std::find_if(layout.elements.begin(), layout.elements.end(), [&](const LayoutElement& e) {
                return e.kind == LayoutElement::Kind::Popup && element == e.name + "Title";
            });
        if (popup != layout.elements.end()) {
            hook = popup->name;
        }
        byHook[hook].push_back({element, a});
    }
    for (const auto& entry : byHook) {
        // Named copies, not the pair's bindings: clang before 16 cannot capture a binding.
        const std::string hook = entry.first;
        const auto animations = entry.second;
        wiring.onBuilt[hook] = [animations, palette, hook, file](engine::GameObject& object) {
            for (const ElementAnimation& a : animations) {
                engine::GameObject* target = a.element == hook ? &object : ChildNamed(object, a.element);
                if (!target) {
                    engine::Log("game")->error("{}: no element '{}' to animate", file, a.element);
                    continue;
                }
                Attach(*target, a.fields, palette);
            }
        };
    }
    BuildUiLayout(ui, layout, wiring);
}
