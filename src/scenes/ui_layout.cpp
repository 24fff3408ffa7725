/*
 * Turns a JSON description of an interface into live UI objects, in two stages. Parsing checks
 * each field and gives either the full list of elements or an error with no elements, so a
 * half-read interface is never built. Building walks that list in file order, skips what belongs
 * to another run, and connects buttons and hooks through the caller's LayoutWiring. Both stages
 * rely on order: a parent must stand above its children, and an inactive element's descendants
 * must follow it directly, since it is switched off once an element outside it turns up. Problems
 * inside a file travel as exceptions up to ParseUiLayout, which turns them into the layout's error
 * text.
 */
#include "scenes/ui_layout.h"

#include <set>
#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "state/content.h"

namespace {

using json = nlohmann::json;

/// Thrown while reading one element; caught once per file so the log names the file and element.
struct LayoutProblem : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The words a file may use for "kind". A new kind needs a case in Create as well, because
// BuildUiLayout expects an object back for each element it builds.
const std::map<std::string, LayoutElement::Kind> kKinds{
    {"canvas", LayoutElement::Kind::Canvas}, {"popup", LayoutElement::Kind::Popup},
    {"panel", LayoutElement::Kind::Panel},   {"label", LayoutElement::Kind::Label},
    {"button", LayoutElement::Kind::Button}, {"slider", LayoutElement::Kind::Slider},
};

// Decides two rules in ReadElement: these kinds must not name a parent while the others must, and
// these may not have a portrait place.
bool StandsAlone(LayoutElement::Kind kind) {
    return kind == LayoutElement::Kind::Canvas || kind == LayoutElement::Kind::Popup;
}

// Anything past these is a typing slip, and a huge size or font would exhaust the renderer.
constexpr float kMaxCoordinate = 100000.0f;
constexpr float kMaxFontSize = 400.0f;
constexpr int kMaxSortOrder = 100000;
constexpr int kMaxCoins = 1000000;
constexpr std::size_t kMaxElements = 5000;

// Words a value's type for an error message. Lists, objects and null are spelled out because "a
// array", "a object" and "a null" would read wrongly; the rest become "a string", "a number" or "a
// boolean".
std::string WhatItIs(const json& v) {
    return v.is_array()    ? "a list"
           : v.is_object() ? "an object"
           : v.is_null()   ? "null"
                           : std::string("a ") + v.type_name();
}

/// A number at `at` within [least, most]; checked before any narrowing, which would be undefined
/// for an out-of-range value.
double Bounded(const json& v, const std::string& at, double least, double most) {
    if (!v.is_number()) {
        throw LayoutProblem(at + " must be a number, not " + WhatItIs(v));
    }
    const double x = v.get<double>();
    // Written as a negated "inside" test so that NaN, for which both comparisons are false, is
    // refused as well.
    if (!(x >= least && x <= most)) {
        throw LayoutProblem(fmt::format("{} is {:g}, outside the allowed {:g} to {:g}", at, x, least, most));
    }
    return x;
}

// Takes exactly N numbers, neither fewer nor more. A bad one is named by its index: the second
// number of "/elements/3/size" is reported as "/elements/3/size/1".
template <int N> glm::vec<N, float> ToNumbers(const json& v, const std::string& at) {
    if (!v.is_array() || v.size() != N) {
        throw LayoutProblem(at + " must be a list of " + std::to_string(N) + " numbers");
    }
    glm::vec<N, float> out;
    for (int i = 0; i < N; ++i) {
        out[i] = static_cast<float>(Bounded(v[static_cast<size_t>(i)], at + "/" + std::to_string(i),
                                            -kMaxCoordinate, kMaxCoordinate));
    }
    return out;
}

/// One element's fields, each named by its JSON pointer in any problem.
class Fields {
public:
    // Keeps a reference to the JSON value, not a copy, so a Fields must not outlive the document
    // it reads.
    Fields(const json& e, std::string at) : e_(e), at_(std::move(at)) {}

    // The fallback stands in for a missing key only. A key that is present with the wrong shape,
    // null included, is an error, so a slip in the file is reported and not quietly replaced. The
    // other readers below work the same way.
    template <int N> glm::vec<N, float> Numbers(const char* key, glm::vec<N, float> fallback) const {
        return e_.contains(key) ? ToNumbers<N>(e_.at(key), Where(key)) : fallback;
    }
    // A missing key and an empty string give the same result, so "parent": "" counts as having no
    // parent and "name": "" as having no name.
    std::string Text(const char* key) const {
        if (!e_.contains(key)) {
            return {};
        }
        const json& v = e_.at(key);
        if (!v.is_string()) {
            throw LayoutProblem(Where(key) + " must be a string, not " +
                                (v.is_array() ? "a list" : v.type_name()));
        }
        return v.get<std::string>();
    }
    bool Flag(const char* key, bool fallback) const {
        if (!e_.contains(key)) {
            return fallback;
        }
        if (!e_.at(key).is_boolean()) {
            throw LayoutProblem(Where(key) + " must be true or false");
        }
        return e_.at(key).get<bool>();
    }
    // A missing key gives 0 without going through the range check.
    float Real(const char* key, float least, float most) const {
        return e_.contains(key) ? static_cast<float>(Bounded(e_.at(key), Where(key), least, most)) : 0.0f;
    }
    int Whole(const char* key, int least, int most) const {
        if (!e_.contains(key)) {
            return 0;
        }
        // The range check comes first because converting a double that does not fit an int is
        // undefined. The comparison after it then finds fractions: 3.0 is accepted as 3, while 2.5
        // becomes 2, differs and is refused.
        const double x = Bounded(e_.at(key), Where(key), least, most);
        if (x != static_cast<double>(static_cast<int>(x))) {
            throw LayoutProblem(Where(key) + " must be a whole number");
        }
        return static_cast<int>(x);
    }

private:
    std::string Where(const char* key) const { return at_ + "/" + key; }

    const json& e_;
    std::string at_;
};

// Colours are optional, but an element may only use names defined here, so without a palette any
// "colour" field makes the file fail.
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

/// A portrait placement: anchor, position and size, each defaulting to the landscape one. Only
/// elements that sit on a parent move; a canvas or popup fills or centres itself.
UiBuilder::Place ReadPortrait(const json& v, const std::string& at, const UiBuilder::Place& landscape,
                              bool standsAlone) {
    if (standsAlone) {
        throw LayoutProblem(at + ": a canvas or popup has no portrait place");
    }
    if (!v.is_object()) {
        throw LayoutProblem(at + " must be an object");
    }
    // Unknown keys are refused here because each field falls back to the landscape value: a
    // misspelt "position" would otherwise leave the element where it was with no message.
    for (const auto& [key, value] : v.items()) {
        if (key != "anchor" && key != "position" && key != "size") {
            throw LayoutProblem(at + ": unknown field '" + key + "'");
        }
    }
    const Fields f(v, at);
    // Starts from the landscape place, so a portrait entry lists only what changes. With a
    // landscape size of 200 by 60 and a portrait entry holding just a position, the element moves
    // and stays 200 by 60.
    UiBuilder::Place place = landscape;
    place.anchor = f.Numbers<2>("anchor", landscape.anchor);
    place.position = f.Numbers<2>("position", landscape.position);
    place.size = f.Numbers<2>("size", landscape.size);
    return place;
}

// Reads one element by itself and throws at the first problem. Its messages need not say which
// element is meant, as Parse adds the number and name; rules that involve other elements, such as
// parents and repeated names, are checked there too.
LayoutElement ReadElement(const json& e, const std::string& at,
                          const std::map<std::string, glm::vec4>& palette) {
    if (!e.is_object()) {
        throw LayoutProblem(at + " must be an object");
    }
    const Fields f(e, at);
    LayoutElement out;
    out.name = f.Text("name");
    if (out.name.empty()) {
        throw LayoutProblem("an element has no name");
    }
    const std::string kind = f.Text("kind");
    const auto k = kKinds.find(kind);
    if (k == kKinds.end()) {
        throw LayoutProblem("unknown kind '" + kind + "'");
    }
    out.kind = k->second;
    out.parent = f.Text("parent");
    // One comparison catches both mistakes. A canvas with a parent gives true against false and a
    // label without one gives false against true; both differ and throw, while the two correct
    // pairings are equal.
    if (StandsAlone(out.kind) != out.parent.empty()) {
        throw LayoutProblem(StandsAlone(out.kind) ? "a " + kind + " has no parent"
                                                  : "a " + kind + " needs a parent");
    }
    out.only = f.Text("only");
    out.place.anchor = f.Numbers<2>("anchor", out.place.anchor);
    out.place.position = f.Numbers<2>("position", out.place.position);
    out.place.size = f.Numbers<2>("size", out.place.size);
    if (e.contains("portrait")) {
        // Must follow the three landscape reads above, since their results are the portrait
        // fallbacks.
        out.portrait = ReadPortrait(e.at("portrait"), at + "/portrait", out.place, StandsAlone(out.kind));
    }
    if (e.contains("colour")) {
        const std::string colour = f.Text("colour");
        const auto c = palette.find(colour);
        if (c == palette.end()) {
            throw LayoutProblem("colour '" + colour + "' is not in the palette");
        }
        out.colour = c->second;
    }
    out.radius = f.Real("radius", 0.0f, kMaxCoordinate);
    out.text = f.Text("text");
    out.fontSize = f.Real("fontSize", 0.0f, kMaxFontSize);
    out.sprite = f.Text("sprite");
    out.fill = f.Text("fill");
    if (!out.fill.empty() && out.fill != "radial") {
        throw LayoutProblem("unknown fill '" + out.fill + "'");
    }
    out.command = f.Text("command");
    out.target = f.Text("target");
    out.coins = f.Whole("coins", 0, kMaxCoins);
    const glm::vec2 range = f.Numbers<2>("range", {0.0f, 1.0f});
    out.minValue = range.x;
    out.maxValue = range.y;
    out.vertical = f.Flag("vertical", false);
    out.sortOrder = f.Whole("sortOrder", -kMaxSortOrder, kMaxSortOrder);
    out.shown = f.Flag("shown", true);
    out.inactive = f.Flag("inactive", false);
    return out;
}

/// Two elements may share a name only when no run builds both (the campaign and endless
/// versions of one panel).
bool Clashes(const std::string& a, const std::string& b) {
    // An empty run means the element is built for each run, so it clashes with any other use of
    // the name. "campaign" against "endless" gives false and both may stay; "" against "endless"
    // gives true.
    return a.empty() || b.empty() || a == b;
}

// Works on its own copy of the layout, so when a problem is thrown the elements gathered so far
// are dropped and the caller's layout keeps just its source.
UiLayout Parse(const json& doc, UiLayout layout) {
    if (!doc.is_object() || !doc.contains("elements") || !doc.at("elements").is_array()) {
        throw LayoutProblem("the file needs an 'elements' list");
    }
    if (doc.at("elements").size() > kMaxElements) {
        throw LayoutProblem("'elements' has " + std::to_string(doc.at("elements").size()) +
                            " entries, more than the allowed " + std::to_string(kMaxElements));
    }
    const auto palette = ReadPalette(doc);
    std::map<std::string, std::vector<std::string>> seen; // name -> the runs it is built for
    for (const json& e : doc.at("elements")) {
        LayoutElement element;
        try {
            // The number of elements kept so far is also this entry's index, because a refused
            // entry ends the parse. The pointer counts from 0 and the message below from 1, so the
            // third entry is "/elements/2" and "element 3".
            element = ReadElement(e, "/elements/" + std::to_string(layout.elements.size()), palette);
        } catch (const LayoutProblem& problem) {
            // The name is fetched from the JSON again because the failed read returned no element.
            // The entry may not be an object, or its name not a string, in which case the message
            // gives the number alone.
            const auto n = e.is_object() ? e.find("name") : e.end();
            const std::string name = n != e.end() && n->is_string() ? n->get<std::string>() : std::string();
            throw LayoutProblem("element " + std::to_string(layout.elements.size() + 1) +
                                (name.empty() ? "" : " '" + name + "'") + ": " + problem.what());
        }
        // Comes before this element's own name is recorded, so an element naming itself as parent
        // is refused along with one whose parent stands further down. This ordering is what lets
        // BuildUiLayout place each child in a single pass.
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

// Does not throw for a malformed layout: a refused document, a JSON access error and a failed
// field check each end as text in the layout's error, prefixed so that the log shows what was
// being read.
UiLayout ParseUiLayout(std::string_view text, const std::string& source) {
    UiLayout layout;
    layout.source = source;
    // The elements are checked field by field below; content's parse refuses what is not JSON,
    // nests too deep or is not an object before any of it is walked.
    const content::Document doc = content::Parse(text, source, {});
    if (!doc.ok()) {
        layout.error = "interface layout " + doc.error;
        return layout;
    }
    try {
        return Parse(doc.json, layout);
    } catch (const json::exception& e) {
        layout.error = "interface layout " + layout.source + ": " + e.what();
    } catch (const LayoutProblem& problem) {
        layout.error = "interface layout " + layout.source + ": " + problem.what();
    }
    layout.elements.clear();
    return layout;
}

UiLayout ReadUiLayout(const std::filesystem::path& path) {
    std::string text;
    // The returned string is the problem, empty on success, while the contents arrive through the
    // last argument. Files above content's size limit are not parsed.
    if (std::string problem = content::ReadRegularFile(path, content::kMaxFileBytes, text);
        !problem.empty()) {
        UiLayout layout;
        layout.source = path.string();
        layout.error = "interface layout " + problem;
        return layout;
    }
    return ParseUiLayout(text, path.string());
}

// Takes a bare file name: "tutorial.json" is read from the "ui" folder inside the content
// directory.
UiLayout ReadContentUiLayout(const std::string& name) {
    return ReadUiLayout(std::filesystem::path(content::Directory()) / "ui" / name);
}

namespace {

// The parent is null for a canvas or popup, which do not use it; ReadElement has made sure the
// other kinds name one. Fields that a kind has no use for are ignored, so a popup takes its size
// from the place but not its anchor or position.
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
        // The callback is empty when the element has no target or an unknown one; the button is
        // still built and shown.
        return &ui.Button(parent, e.name, e.place, e.command, onClick, e.sprite, e.text, e.colour)
                    ->gameObject();
    case LayoutElement::Kind::Slider:
        return &ui.Slider(parent, e.name, e.place, e.minValue, e.maxValue, e.vertical)->gameObject();
    }
    return nullptr;
}

// Climbs from the object itself, so an object counts as within itself. BuildUiLayout depends on
// this: for a direct child, the parent it passes is the very element waiting to be switched off.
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
    // A layout that failed to load puts its error on the screen as well as in the log. No element
    // is built and no hook runs, so callers must cope with their objects being absent.
    if (!layout.ok()) {
        engine::Log("game")->error("{}", layout.error);
        engine::GameObject* note = ui.Canvas("LayoutError", 100);
        ui.Label(note, "LayoutErrorText", {{0.5f, 0.5f}, {0, 0}, {1200, 60}},
                 "Interface not loaded: " + layout.error, 22.0f, {1.0f, 0.4f, 0.3f, 1.0f});
        return;
    }
    // Each built element by name, as the parent its children are placed on.
    std::map<std::string, engine::GameObject*> containers;
    // Used as a stack of inactive elements that may still receive children, the innermost at the
    // back.
    std::vector<engine::GameObject*> toDeactivate;
    for (const LayoutElement& e : layout.elements) {
        // A skipped element is not entered in containers, so its children find no parent and are
        // skipped in turn, and theirs after them.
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
            // Say B sits in A, both inactive, and C follows with A as its parent. A is not within
            // B, so B is switched off and removed; A is within itself, so it stays on until an
            // element outside it comes or the list ends.
            toDeactivate.back()->SetActive(false);
            toDeactivate.pop_back();
        }
        std::function<void(const std::string&)> onClick;
        // An unknown target is logged but does not stop the build, so one wrong name costs a
        // single button and not the page.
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
        if (e.portrait) {
            if (auto* rect = object->GetComponent<engine::RectTransform>()) {
                const UiBuilder::Place& p = *e.portrait;
                rect->portrait =
                    engine::RectTransform::Placement{p.anchor, p.anchor, p.anchor, p.position, p.size};
            }
        }
        containers[e.name] = object; // a popup gives its panel, which is where its children go
        // Runs while the object is still active and before its children exist, as they come later
        // in the list. A hook can add behaviours to the object but cannot yet find what will be
        // placed on it.
        if (const auto hook = wiring.onBuilt.find(e.name); hook != wiring.onBuilt.end()) {
            hook->second(*object);
        }
        if (e.inactive) {
            toDeactivate.push_back(object);
        }
    }
    // Whatever is left had no later element outside it to trigger the switch. Going from the back
    // turns off inner elements before the ones that hold them.
    while (!toDeactivate.empty()) {
        toDeactivate.back()->SetActive(false);
        toDeactivate.pop_back();
    }
}
