#include "scenes/ui_layout.h"

#include <fstream>
#include <set>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "state/content.h"

namespace {

using json = nlohmann::json;

/// Thrown while reading one element; caught once per file so the log names the file and element.
struct LayoutProblem : std::runtime_error {
    using std::runtime_error::runtime_error;
};

const std::map<std::string, LayoutElement::Kind> kKinds{
    {"canvas", LayoutElement::Kind::Canvas}, {"popup", LayoutElement::Kind::Popup},
    {"panel", LayoutElement::Kind::Panel},   {"label", LayoutElement::Kind::Label},
    {"button", LayoutElement::Kind::Button}, {"slider", LayoutElement::Kind::Slider},
};

bool StandsAlone(LayoutElement::Kind kind) {
    return kind == LayoutElement::Kind::Canvas || kind == LayoutElement::Kind::Popup;
}

template <int N> glm::vec<N, float> ToNumbers(const json& v, const std::string& what) {
    if (!v.is_array() || v.size() != N) {
        throw LayoutProblem(what + " must be a list of " + std::to_string(N) + " numbers");
    }
    glm::vec<N, float> out;
    for (int i = 0; i < N; ++i) {
        if (!v[static_cast<size_t>(i)].is_number()) {
            throw LayoutProblem(what + " must be a list of " + std::to_string(N) + " numbers");
        }
        out[i] = v[static_cast<size_t>(i)].get<float>();
    }
    return out;
}

template <int N> glm::vec<N, float> Numbers(const json& e, const char* key, glm::vec<N, float> fallback) {
    return e.contains(key) ? ToNumbers<N>(e.at(key), std::string("'") + key + "'") : fallback;
}

template <typename T> T Field(const json& e, const char* key, T fallback) {
    if (!e.contains(key)) {
        return fallback;
    }
    try {
        return e.at(key).get<T>();
    } catch (const json::type_error&) {
        throw LayoutProblem(std::string("'") + key + "' has the wrong type");
    }
}

std::map<std::string, glm::vec4> ReadPalette(const json& doc) {
    std::map<std::string, glm::vec4> palette;
    if (!doc.contains("palette")) {
        return palette;
    }
    if (!doc.at("palette").is_object()) {
        throw LayoutProblem("'palette' must map colour names to [r, g, b, a]");
    }
    for (const auto& [name, value] : doc.at("palette").items()) {
        palette[name] = ToNumbers<4>(value, "palette colour '" + name + "'");
    }
    return palette;
}

LayoutElement ReadElement(const json& e, const std::map<std::string, glm::vec4>& palette) {
    if (!e.is_object()) {
        throw LayoutProblem("an element must be an object");
    }
    LayoutElement out;
    out.name = Field<std::string>(e, "name", "");
    if (out.name.empty()) {
        throw LayoutProblem("an element has no name");
    }
    const std::string kind = Field<std::string>(e, "kind", "");
    const auto k = kKinds.find(kind);
    if (k == kKinds.end()) {
        throw LayoutProblem("unknown kind '" + kind + "'");
    }
    out.kind = k->second;
    out.parent = Field<std::string>(e, "parent", "");
    if (StandsAlone(out.kind) != out.parent.empty()) {
        throw LayoutProblem(StandsAlone(out.kind) ? "a " + kind + " has no parent"
                                                  : "a " + kind + " needs a parent");
    }
    out.only = Field<std::string>(e, "only", "");
    out.place.anchor = Numbers<2>(e, "anchor", out.place.anchor);
    out.place.position = Numbers<2>(e, "position", out.place.position);
    out.place.size = Numbers<2>(e, "size", out.place.size);
    if (e.contains("colour")) {
        const std::string colour = Field<std::string>(e, "colour", "");
        const auto c = palette.find(colour);
        if (c == palette.end()) {
            throw LayoutProblem("colour '" + colour + "' is not in the palette");
        }
        out.colour = c->second;
    }
    out.radius = Field<float>(e, "radius", 0.0f);
    out.text = Field<std::string>(e, "text", "");
    out.fontSize = Field<float>(e, "fontSize", 0.0f);
    out.sprite = Field<std::string>(e, "sprite", "");
    out.fill = Field<std::string>(e, "fill", "");
    if (!out.fill.empty() && out.fill != "radial") {
        throw LayoutProblem("unknown fill '" + out.fill + "'");
    }
    out.command = Field<std::string>(e, "command", "");
    out.target = Field<std::string>(e, "target", "");
    out.coins = Field<int>(e, "coins", 0);
    const glm::vec2 range = Numbers<2>(e, "range", {0.0f, 1.0f});
    out.minValue = range.x;
    out.maxValue = range.y;
    out.vertical = Field<bool>(e, "vertical", false);
    out.sortOrder = Field<int>(e, "sortOrder", 0);
    out.shown = Field<bool>(e, "shown", true);
    out.inactive = Field<bool>(e, "inactive", false);
    return out;
}

/// Two elements may share a name only when no run builds both (the campaign and endless
/// versions of one panel).
bool Clashes(const std::string& a, const std::string& b) {
    return a.empty() || b.empty() || a == b;
}

UiLayout Parse(const json& doc, UiLayout layout) {
    if (!doc.is_object() || !doc.contains("elements") || !doc.at("elements").is_array()) {
        throw LayoutProblem("the file needs an 'elements' list");
    }
    const auto palette = ReadPalette(doc);
    std::map<std::string, std::vector<std::string>> seen; // name -> the runs it is built for
    for (const json& e : doc.at("elements")) {
        LayoutElement element;
        try {
            element = ReadElement(e, palette);
        } catch (const LayoutProblem& problem) {
            const std::string name = e.is_object() ? e.value("name", std::string()) : std::string();
            throw LayoutProblem("element " + std::to_string(layout.elements.size() + 1) +
                                (name.empty() ? "" : " '" + name + "'") + ": " + problem.what());
        }
        if (!element.parent.empty() && !seen.contains(element.parent)) {
            throw LayoutProblem("element '" + element.name + "': parent '" + element.parent +
                                "' is not an element above it");
        }
        for (const std::string& other : seen[element.name]) {
            if (Clashes(other, element.only)) {
                throw LayoutProblem("element '" + element.name + "' appears twice");
            }
        }
        seen[element.name].push_back(element.only);
        layout.elements.push_back(std::move(element));
    }
    return layout;
}

} // namespace

UiLayout ReadUiLayout(const std::filesystem::path& path) {
    UiLayout layout;
    layout.source = path.string();
    std::ifstream file(path);
    if (!file) {
        layout.error = "cannot read interface layout " + layout.source;
        return layout;
    }
    try {
        return Parse(json::parse(file), layout);
    } catch (const json::exception& e) {
        layout.error = "interface layout " + layout.source + " is not valid JSON: " + e.what();
    } catch (const LayoutProblem& problem) {
        layout.error = "interface layout " + layout.source + ": " + problem.what();
    }
    layout.elements.clear();
    return layout;
}

UiLayout ReadContentUiLayout(const std::string& name) {
    return ReadUiLayout(std::filesystem::path(content::Directory()) / "ui" / name);
}

namespace {

engine::GameObject* Create(UiBuilder& ui, const LayoutElement& e, engine::GameObject* parent,
                           const std::function<void(const std::string&)>& onClick) {
    switch (e.kind) {
    case LayoutElement::Kind::Canvas:
        return ui.Canvas(e.name, e.sortOrder, e.shown);
    case LayoutElement::Kind::Popup:
        return ui.Popup(e.name, e.sortOrder, e.text, e.place.size);
    case LayoutElement::Kind::Panel: {
        engine::GameObject* o = ui.Panel(parent, e.name, e.place, e.colour, e.radius);
        auto* image = o->GetComponent<engine::Image>();
        if (!e.sprite.empty()) {
            image->sprite = e.sprite;
        }
        if (e.fill == "radial") {
            image->fillMethod = engine::FillMethod::Radial;
        }
        return o;
    }
    case LayoutElement::Kind::Label:
        return &ui.Label(parent, e.name, e.place, e.text, e.fontSize, e.colour)->gameObject();
    case LayoutElement::Kind::Button:
        return &ui.Button(parent, e.name, e.place, e.command, onClick, e.sprite, e.text, e.colour)
                    ->gameObject();
    case LayoutElement::Kind::Slider:
        return &ui.Slider(parent, e.name, e.place, e.minValue, e.maxValue, e.vertical)->gameObject();
    }
    return nullptr;
}

bool Within(const engine::GameObject* object, const engine::GameObject* ancestor) {
    for (const engine::Transform* t = &object->transform(); t; t = t->parent()) {
        if (&t->gameObject() == ancestor) {
            return true;
        }
    }
    return false;
}

} // namespace

void BuildUiLayout(UiBuilder& ui, const UiLayout& layout, const LayoutWiring& wiring) {
    if (!layout.ok()) {
        engine::Log("game")->error("{}", layout.error);
        engine::GameObject* note = ui.Canvas("LayoutError", 100);
        ui.Label(note, "LayoutErrorText", {{0.5f, 0.5f}, {0, 0}, {1200, 60}},
                 "Interface not loaded: " + layout.error, 22.0f, {1.0f, 0.4f, 0.3f, 1.0f});
        return;
    }
    // Each built element by name, as the parent its children are placed on.
    std::map<std::string, engine::GameObject*> containers;
    std::vector<engine::GameObject*> toDeactivate;
    for (const LayoutElement& e : layout.elements) {
        if (!e.only.empty() && e.only != wiring.run) {
            continue;
        }
        engine::GameObject* parent = nullptr;
        if (!e.parent.empty()) {
            const auto p = containers.find(e.parent);
            if (p == containers.end()) {
                continue; // its parent is not part of this run
            }
            parent = p->second;
        }
        // Elements come depth first, so anything waiting to be switched off that is not above
        // this one has all its children by now.
        while (!toDeactivate.empty() && !(parent && Within(parent, toDeactivate.back()))) {
            toDeactivate.back()->SetActive(false);
            toDeactivate.pop_back();
        }
        std::function<void(const std::string&)> onClick;
        if (!e.target.empty()) {
            const auto t = wiring.targets.find(e.target);
            if (t == wiring.targets.end()) {
                engine::Log("game")->error("{}: button '{}' sends to unknown target '{}'", layout.source,
                                           e.name, e.target);
            } else {
                onClick = t->second;
            }
        }
        engine::GameObject* object = Create(ui, e, parent, onClick);
        containers[e.name] = object; // a popup gives its panel, which is where its children go
        if (const auto hook = wiring.onBuilt.find(e.name); hook != wiring.onBuilt.end()) {
            hook->second(*object);
        }
        if (e.inactive) {
            toDeactivate.push_back(object);
        }
    }
    while (!toDeactivate.empty()) {
        toDeactivate.back()->SetActive(false);
        toDeactivate.pop_back();
    }
}
