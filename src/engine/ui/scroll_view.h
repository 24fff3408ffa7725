#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/ui/pointer_handler.h"
#include "engine/ui/rect_transform.h"

namespace engine {

/// A viewport (this object's rect) over a larger content rect that a finger drags along.
/// Content outside the viewport is clipped from drawing and from touches. The content is kept
/// covering the viewport: it cannot be dragged past its ends, and content smaller than the
/// viewport stays pinned to the viewport's left and top edges.
///
/// A finger that presses a button inside the content and then moves further than
/// kDragThreshold becomes a scroll: the button is released without a click.
class ScrollView : public Behaviour, public PointerHandler {
public:
    static constexpr float kDragThreshold = 10.0f;

    Ref<RectTransform> content;
    bool horizontal = false;
    bool vertical = true;

    /// The content's offset: its anchored position.
    glm::vec2 contentOffset() const;
    void SetContentOffset(glm::vec2 offset);
    /// Moves the content by a movement in reference space (y down), then clamps it.
    void ScrollBy(glm::vec2 screenDelta);
    /// Pulls the content back so that it covers the viewport.
    void ClampContent();

private:
    void PointerDown(glm::vec2 /*position*/) override {}
    void PointerDrag(glm::vec2 /*position*/, glm::vec2 delta) override { ScrollBy(delta); }
    void PointerUp(glm::vec2 /*position*/, bool /*click*/) override {}

    void MoveContentOnScreen(glm::vec2 screenDelta);
};

} // namespace engine
