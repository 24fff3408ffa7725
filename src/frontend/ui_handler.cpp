/*
 * Switches the menu between pages by ID, keeping the last page for back buttons and pairing the
 * main menu with its camera and other pages with the background.
 */
#include "frontend/ui_handler.h"

#include "engine/core/game_object.h"
#include "engine/core/instance_slot.h"
#include "engine/core/log.h"
#include "state/global_variables.h"

engine::Ref<UIHandler> UIHandler::_instance;

UIHandler* UIHandler::Instance() {
    return engine::FindInstance(_instance);
}

void UIHandler::Start() {
    // Never reset here: each scene that comes back to the menu sets the page it wants first.
    RequestToEnableObject(GlobalVariables::iMenuEnableIndex);
}

void UIHandler::RequestToEnableObject(int _currentPageID) {
    // Must run before `currentPage` changes. Asking for the page already open makes both equal.
    previousPage = currentPage;
    currentPage = _currentPageID;
    bool found = false;
    for (const UIObject& page : _UIObject) {
        if (page._object) {
            page._object->SetActive(page.ID == currentPage);
            // Only entries with an object count, so an ID whose object is unset also logs the
            // warning.
            found = found || page.ID == currentPage;
        }
    }
    if (!found) {
        engine::Log("frontend")->warn("menu page {} does not exist; every page is hidden", currentPage);
    }
    if (bgUI) {
        bgUI->SetActive(currentPage != MainMenu);
    }
    if (rendererCamera) {
        rendererCamera->SetActive(currentPage == MainMenu);
    }
}
