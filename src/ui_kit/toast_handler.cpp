/*
 * Shows one message at a time: ShowToast sets the text and restarts the clock, and Update hides
 * the object when time is up.
 */
#include "ui_kit/toast_handler.h"

#include "engine/core/clock.h"
#include "engine/core/game_object.h"

void ToastHandler::Awake() {
    Instance = engine::Ref<ToastHandler>(this);
    gameObject().SetActive(false);
}

void ToastHandler::Update() {
    shownFor_ += engine::Time::unscaledDeltaTime();
    if (shownSeconds > 0.0f && shownFor_ >= shownSeconds) {
        gameObject().SetActive(false);
    }
}

void ToastHandler::ShowToast(const std::string& msg) {
    if (ToastTxt) {
        ToastTxt->text = msg;
    }
    // A message that replaces another gets its full time.
    shownFor_ = 0.0f;
    gameObject().SetActive(false);
    gameObject().SetActive(true);
}
