#pragma once

#include <map>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/engine.h"
#include "engine/ui/rect.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_draw_item.h"

namespace engine {

class Input;

/// Routes this frame's touches to the UI and hands the renderer what to draw.
///
/// At BeginFrame (after Input applied its queue; it makes sure of that itself) each finger is
/// routed on its own: a finger that goes down is given to the top-most element under it and stays
/// with that element until it lifts (down, drags, up, and a click when it lifts over the same
/// control). Top-most means the highest canvas sort order, then the element drawn last. Only
/// active objects under enabled canvases take part, and only enabled images and texts with
/// raycastTarget, sliders, buttons and scroll views; a touch that lands on an image or text goes to
/// the button, slider or scroll view it belongs to (on its object or above it).
class UiModule : public EngineModule {
public:
    explicit UiModule(Engine& engine) : engine_(engine) {}

    void BeginFrame(Engine& engine) override;
    void OnSceneUnload(Engine&) override { captures_.clear(); }

    /// The component that a touch at `point` would be given: the button, slider or scroll view
    /// when the hit element belongs to one, otherwise the hit image or text; nullptr over nothing.
    Component* UiElementAt(glm::vec2 point) const;
    /// Everything to draw this frame, in draw order.
    std::vector<UiDrawItem> CollectDrawList() const;

    /// The finger holding `control`, if one is.
    std::optional<int> FingerHolding(const Component& control) const;

private:
    enum class Kind { Image, Text, Slider, Button, ScrollView };
    struct Element {
        Component* component = nullptr;
        Kind kind = Kind::Image;
        Rect rect;
        bool clipped = false;
        Rect clip;
        int sortOrder = 0;
        bool raycast = false;
    };
    struct Capture {
        Ref<Behaviour> handler;
        Ref<ScrollView> scroll; // where a drag that starts on a button goes
        glm::vec2 start{0.0f};
        bool scrolling = false;
    };

    std::vector<Element> CollectElements() const;
    const Element* HitElement(const std::vector<Element>& elements, glm::vec2 point) const;
    Behaviour* HandlerFor(Component& hit) const;
    Behaviour* HandlerAt(const std::vector<Element>& elements, glm::vec2 point) const;
    void Route(Input& input);

    Engine& engine_;
    std::map<int, Capture> captures_;
    bool warnedNoInput_ = false;
};

} // namespace engine
