#pragma once

#include <optional>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/tween/rect_target.h"
#include "engine/ui/rect.h"

namespace engine {

class GameObject;

/// Where a UI element sits inside its parent's rect.
///
/// Layout follows the usual UI convention, measured from the parent's LOWER-left corner with y UP:
/// anchors and pivot are fractions of the parent's rect ((0, 0) lower left, (1, 1) upper right),
/// anchoredPosition is the pivot's offset from the anchor reference point, and sizeDelta is what
/// the size adds to the distance between the anchors (the plain size when both anchors are one
/// point). The result, WorldRect(), is in the screen's reference space (top-left origin, y down),
/// which is what touches and drawing use.
///
/// The transform's local scale (x, y) scales the element and its children about its pivot, so a
/// popup's scale-in shrinks the rects that are hit as well as the ones drawn. Rotation is ignored.
/// A Canvas with no canvas above it fills the whole 1280x720 reference space whatever its own
/// fields say; an object without a RectTransform takes its parent's rect.
class RectTransform : public Component, public IRectTarget {
public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0.0f, 0.0f};
    glm::vec2 sizeDelta{100.0f, 100.0f};

    /// One complete placement: the fields above, as a whole.
    struct Placement {
        glm::vec2 anchorMin{0.5f, 0.5f};
        glm::vec2 anchorMax{0.5f, 0.5f};
        glm::vec2 pivot{0.5f, 0.5f};
        glm::vec2 anchoredPosition{0.0f, 0.0f};
        glm::vec2 sizeDelta{100.0f, 100.0f};
    };
    /// Where the element sits instead while the window is taller than wide (a corner group that
    /// moves to the bottom edge, a column that stacks under another). Chosen as the layout is
    /// computed, so turning or resizing the window moves the element on the next frame. Unset, the
    /// fields above hold in every shape.
    std::optional<Placement> portrait;

    /// Anchors both at `anchor`, the pivot there too, at `position` with `size`.
    void SetFixed(glm::vec2 anchor, glm::vec2 position, glm::vec2 size);
    /// Stretches over the parent between the anchors, inset by nothing.
    void SetStretch(glm::vec2 min = {0.0f, 0.0f}, glm::vec2 max = {1.0f, 1.0f});

    /// The placement that holds in the window as it is now shaped.
    Placement Active() const;

    /// The element's rect in reference space (top-left origin, y down).
    Rect WorldRect() const;

    /// Tweens move whichever placement holds now.
    glm::vec2 tweenAnchoredPosition() const override;
    void setTweenAnchoredPosition(glm::vec2 position) override;

private:
    bool PortraitHolds() const;
};

/// The rect of any UI object, whether or not it carries a RectTransform (see RectTransform).
Rect UiRectOf(const GameObject& object);

} // namespace engine
