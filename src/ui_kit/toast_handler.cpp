/*
 * Awake publishes the instance before hiding the object, so callers can still reach it; ShowToast
 * sets the text before the object reappears.
 */
#include "ui_kit/toast_handler.h"

#include "engine/core/game_object.h"

void ToastHandler::Awake() {
    Instance = engine::Ref<ToastHandler>(this);
    gameObject().SetActive(false);
}

void ToastHandler::ShowToast(const std::string& msg) {
    if (ToastTxt) {
        ToastTxt->text = msg;
    }
    gameObject().SetActive(false);
    gameObject().SetActive(true);
}
