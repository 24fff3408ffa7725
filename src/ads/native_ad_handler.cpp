/*
 * Switches the panel object on and off, and does nothing when no panel is set.
 */
#include "ads/native_ad_handler.h"

#include "engine/core/game_object.h"

void NativeAdHandler::Open() {
    if (Panel) {
        Panel->SetActive(true);
    }
}

void NativeAdHandler::Close() {
    if (Panel) {
        Panel->SetActive(false);
    }
}
