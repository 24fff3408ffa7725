/*
 * Builds the popups from one layout document and adds the entry animations it lists. Entries are
 * first grouped by the element whose onBuilt hook will carry them, then each group becomes one
 * hook, and BuildUiLayout runs those hooks as it creates the elements. A hook passes its entries
 * to Attach, which copies the JSON settings into a MoveUIBase. A bad entry is logged and the rest
 * of the popups are still built.
 */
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

// A palette entry may itself be the name of another entry, so names are followed until four
// numbers are found: "title" may lead to "gold" and that to [1, 0.8, 0.2, 1]. An unknown name or
// an array of three numbers throws.
glm::vec4 Colour(const json& value, const json& palette) {
    if (value.is_string() && palette.contains(value.get<std::string>())) {
        return Colour(palette.at(value.get<std::string>()), palette);
    }
    if (value.is_array() && value.size() == 4) {
        return {value[0].get<float>(), value[1].get<float>(), value[2].get<float>(), value[3].get<float>()};
    }
    throw std::runtime_error("a colour is a palette name or four numbers");
}

// A key that is absent keeps the value the component already has, so the document lists only what
// differs from the defaults. A value of the wrong JSON type or an unknown ease or loop name
// throws, and the hook in BuildGameplayPopups catches it.
void Configure(MoveUIBase& m, const json& f, const json& palette) {
    const auto flag = [&](const char* key, bool& out) {
        out = f.value(key, out);
    };
    const auto number = [&](const char* key, float& out) {
        out = f.value(key, out);
    };
    flag("xDir", m.xDir);
    flag("yDir", m.yDir);
    flag("left", m.left);
    flag("up", m.up);
    flag("scale", m.scale);
    flag("popup", m.popup);
    flag("directPlay", m.directPlay);
    number("time", m.time);
    number("delay", m.delay);
    number("revdelay", m.revdelay);
    number("alphaVal", m.alphaVal);
    number("_val", m._val);
    m.addValue = f.value("addValue", m.addValue);
    flag("alphaFade", m.alphaFade);
    flag("moveToPos", m.moveToPos);
    flag("IsText", m.IsText);
    if (f.contains("effectType")) {
        const std::string name = f.at("effectType").get<std::string>();
        const auto ease = engine::ParseEaseType(name);
        if (!ease) {
            throw std::runtime_error("unknown effectType '" + name + "'");
        }
        m.effectType = *ease;
    }
    if (f.contains("loopType")) {
        const std::string name = f.at("loopType").get<std::string>();
        const auto loop = engine::ParseLoopType(name);
        if (!loop) {
            throw std::runtime_error("unknown loopType '" + name + "'");
        }
        m.loopType = *loop;
    }
    if (f.contains("_pos")) {
        const json& p = f.at("_pos");
        m._pos = {p.at(0).get<float>(), p.at(1).get<float>(), p.at(2).get<float>()};
    }
    if (f.contains("_textColor")) {
        m._textColor = Colour(f.at("_textColor"), palette);
    }
}

/// Gives `object` its entry animation, and a button its pressed look that also works while the
/// game is frozen (the pause popup's buttons are pressed at time scale 0).
void Attach(engine::GameObject& object, const json& fields, const json& palette) {
    Configure(*object.AddComponent<MoveUIBase>(), fields, palette);
    // Scalval is taken from the scale the object has at this moment, so the layout must have set
    // the scale before the hook runs. A button that already has a ButtonAnimation keeps its own.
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
    const UiLayout layout = ReadContentUiLayout("popups.json");
    const json doc = content::Load("ui/popups.json");
    const json palette = doc.value("palette", json::object());
    // A popup's title is made with the popup, so its settings ride on the popup's hook.
    std::map<std::string, std::vector<ElementAnimation>> byHook;
    for (const json& a : doc.value("animations", json::array())) {
        // An element with no popup title behind it is its own hook. With a popup called Pause, the
        // entry for "PauseTitle" goes under the hook "Pause", next to the entries for the popup
        // itself.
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
        wiring.onBuilt[hook] = [animations, palette, hook](engine::GameObject& object) {
            for (const ElementAnimation& a : animations) {
                // The object handed to the hook is the target itself, unless the entry was moved
                // here from a popup's title, which is then found among the popup's children.
                engine::GameObject* target = a.element == hook ? &object : ChildNamed(object, a.element);
                if (!target) {
                    engine::Log("game")->error("popups.json: no element '{}' to animate", a.element);
                    continue;
                }
                // Caught for each entry, so one bad animation does not stop the next ones or the
                // building of the layout.
                try {
                    Attach(*target, a.fields, palette);
                } catch (const std::exception& problem) {
                    engine::Log("game")->error("popups.json: animation of '{}': {}", a.element,
                                               problem.what());
                }
            }
        };
    }
    BuildUiLayout(ui, layout, wiring);
}
