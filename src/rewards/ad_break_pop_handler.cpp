/*
 * Shows or hides an overlay by switching the Canvas on its own object, starting hidden. IsOpened
 * follows each call even where there is no canvas.
 */
#include "rewards/ad_break_pop_handler.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"

void AdBreakPopHandler::Awake() {
    Instance = this;
    Close();
}

void AdBreakPopHandler::Open() {
    IsOpened = true;
    if (auto* canvas = gameObject().GetComponent<engine::Canvas>()) {
        canvas->SetEnabled(true);
    }
}

void AdBreakPopHandler::Close() {
    IsOpened = false;
    if (auto* canvas = gameObject().GetComponent<engine::Canvas>()) {
        canvas->SetEnabled(false);
    }
}
