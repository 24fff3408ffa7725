/*
 * Moves the content by changing its anchoredPosition and keeps it over the viewport. Drags and
 * ScrollBy give movements in screen space, which are converted to the content parent's units
 * before they are added. Clamping comes after the move because it measures the content's new rect.
 */
#include "engine/ui/scroll_view.h"

#include "engine/core/game_object.h"
#include "engine/ui/ui_layout.h"

namespace engine {

glm::vec2 ScrollView::contentOffset() const {
    return content ? content->anchoredPosition : glm::vec2(0.0f);
}

void ScrollView::SetContentOffset(glm::vec2 offset) {
    if (content) {
        content->anchoredPosition = offset;
        ClampContent();
    }
}

void ScrollView::MoveContentOnScreen(glm::vec2 screenDelta) {
    if (!content) {
        return;
    }
    // anchoredPosition lives in the content's parent's units, y up.
    const Transform* parent = content->transform().parent();
    const UiLayout parentLayout = parent ? ComputeUiLayout(parent->gameObject()) : UiLayout::Screen();
    content->anchoredPosition += parentLayout.ScreenDeltaToLocal(screenDelta);
}

void ScrollView::ScrollBy(glm::vec2 screenDelta) {
    MoveContentOnScreen({horizontal ? screenDelta.x : 0.0f, vertical ? screenDelta.y : 0.0f});
    ClampContent();
}

void ScrollView::ClampContent() {
    if (!content) {
        return;
    }
    const Rect view = UiRectOf(gameObject());
    const Rect c = content->WorldRect();
    glm::vec2 shift{0.0f};
    if (horizontal) {
        // With the view at x 100, 300 wide, and content 500 wide, content at x 120 shifts by -20;
        // at x -150 its right edge is 350, so it shifts by 50 to reach 400.
        if (c.width <= view.width || c.x > view.x) {
            shift.x = view.x - c.x;
        } else if (c.x + c.width < view.x + view.width) {
            shift.x = (view.x + view.width) - (c.x + c.width);
        }
    }
    if (vertical) {
        if (c.height <= view.height || c.y > view.y) {
            shift.y = view.y - c.y;
        } else if (c.y + c.height < view.y + view.height) {
            shift.y = (view.y + view.height) - (c.y + c.height);
        }
    }
    if (shift != glm::vec2(0.0f)) {
        // Uses the bare move, not ScrollBy, which would call this method again.
        MoveContentOnScreen(shift);
    }
}

} // namespace engine
