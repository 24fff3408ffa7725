#pragma once

#include <glm/glm.hpp>

#include "engine/ui/rect.h"

namespace engine {

class GameObject;

/// How one UI object's local space maps to canvas space (y up, origin at the reference space's
/// lower-left corner): local points are relative to the object's pivot.
struct UiLayout {
    glm::vec2 origin{0.0f};
    glm::vec2 scale{1.0f};
    glm::vec2 localMin{0.0f};
    glm::vec2 localMax{0.0f};

    /// The layout of a screen-filling root.
    static UiLayout Screen();
    /// The layout of `child` placed inside this layout (by the child's RectTransform, if any).
    UiLayout Child(const GameObject& child) const;
    /// The rect in reference space (top-left origin, y down).
    Rect ScreenRect() const;
    /// Converts a movement in reference space into this layout's local units (y up).
    glm::vec2 ScreenDeltaToLocal(glm::vec2 delta) const;
};

/// Layout of an object, computed from the top-most canvas above it (or its root).
UiLayout ComputeUiLayout(const GameObject& object);

/// The part of the reference space the window shows (top-left origin, y down): a canvas fills
/// it, so whatever is anchored to a canvas edge stays at the window's edge in a window of any
/// shape. The renderer sets it for the window it draws to; without one it is the reference space.
void SetUiScreen(const Rect& visibleReference);
Rect UiScreen();

} // namespace engine
