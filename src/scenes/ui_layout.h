#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "ui_kit/ui_builder.h"

namespace engine {
class GameObject;
}

/// One interface element as a layout file (content/ui/*.json) describes it. Which fields count
/// depends on the kind: canvas and popup stand on their own, the others sit on a parent.
struct LayoutElement {
    enum class Kind { Canvas, Popup, Panel, Label, Button, Slider };

    std::string name;
    std::string parent;
    Kind kind = Kind::Panel;
    /// Built only for this kind of run ("campaign", "endless"); empty builds it for every run.
    std::string only;
    UiBuilder::Place place;
    /// Where it sits instead in a window taller than wide; its unset fields keep `place`'s.
    std::optional<UiBuilder::Place> portrait;
    glm::vec4 colour{1.0f};
    float radius = 0.0f;
    /// A label's text, a button's caption, a popup's title.
    std::string text;
    float fontSize = 0.0f;
    std::string sprite;
    /// Panels only: "radial" makes the image fill like a clock hand.
    std::string fill;
    std::string command;
    /// Who hears a button's command; one of the names the scene builder hands in.
    std::string target;
    /// Buttons that pay out: the coins one press earns; what earns them is the builder's choice.
    int coins = 0;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool vertical = false;
    int sortOrder = 0;
    bool shown = true;
    bool inactive = false;
};

/// A parsed layout file. A missing or malformed file leaves `elements` empty and says why in `error`.
struct UiLayout {
    std::string source;
    std::vector<LayoutElement> elements;
    std::string error;

    bool ok() const { return error.empty(); }
};

/// Reads and checks a layout file: every element needs a name and a known kind, colours come
/// from the file's palette, and a parent must be an element further up the file.
UiLayout ReadUiLayout(const std::filesystem::path& path);
/// Checks layout text as ReadUiLayout does, naming it `source` in any error.
UiLayout ParseUiLayout(std::string_view text, const std::string& source);
/// Reads content/ui/`name`.
UiLayout ReadContentUiLayout(const std::string& name);

/// What a scene builder adds to a layout: the run it is for, where button commands go, and
/// behaviours attached to elements by name as soon as they exist.
struct LayoutWiring {
    std::string run;
    std::map<std::string, std::function<void(const std::string&)>> targets;
    std::map<std::string, std::function<void(engine::GameObject&)>> onBuilt;
};

/// Creates the layout's elements in file order. An element marked inactive is switched off once
/// its children are built. A layout that failed to read builds nothing but an on-screen note, and
/// the problem is logged.
void BuildUiLayout(UiBuilder& ui, const UiLayout& layout, const LayoutWiring& wiring);
