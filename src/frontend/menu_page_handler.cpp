/*
 * Turns a press on the main menu into a page switch, a scene load or a short notice. OnClick hands
 * the button's name through AfterMenuClick, which plays the sound and waits, and OnClickComplete
 * then chooses the action by comparing that name. Page switches go to UIHandler, while the
 * tutorial goes through the loading scene, with GlobalVariables::sSceneToBeLoaded carrying the
 * name of the scene to open after it.
 */
#include "frontend/menu_page_handler.h"

#include "ads/ad_manager.h"
#include "engine/core/engine.h"
#include "engine/core/instance_slot.h"
#include "engine/core/log.h"
#include "frontend/menu_page_parts.h"
#include "frontend/ui_handler.h"
#include "state/global_variables.h"
#include "state/prefs.h"

engine::Ref<MenuPageHandler> MenuPageHandler::_instance;

// The strings are taken by value because the coroutine outlives the call that starts it.
engine::Routine RequestToLoadNextScene(float lTime, std::string levelName, std::string nextLevelLoad) {
    // Must be set before LoadScene, since the loading scene reads it to learn what to open.
    GlobalVariables::sSceneToBeLoaded = std::move(nextLevelLoad);
    co_await engine::Wait(lTime);
    engine::Engine::current().LoadScene(levelName);
}

MenuPageHandler* MenuPageHandler::Instance() {
    return engine::FindInstance(_instance);
}

void MenuPageHandler::Start() {
    AdManager::RunActions(PageType::Menu, 1, 0);
}

namespace {

/// What the menu's buttons without a service here say when pressed, or nullptr for the others.
const char* NoServiceNote(const std::string& click) {
    static constexpr struct {
        const char* click;
        const char* note;
    } kNotes[] = {
        {"BTN_SIGN_IN", "Signing in is not offered on this computer"},
        {"BTN_LEADERBOARD", "Leaderboards are not offered on this computer"},
        {"BTN_ACHIEVEMENT", "Achievements are not offered on this computer yet"},
        {"BTN_MORE_GAMES", "More games come in an update"},
    };
    for (const auto& n : kNotes) {
        if (click == n.click) {
            return n.note;
        }
    }
    return nullptr;
}

// Without a UIHandler in the scene the request is dropped and the current page stays.
void SwitchTo(int page) {
    if (UIHandler* pages = UIHandler::Instance()) {
        pages->RequestToEnableObject(page);
    }
}
} // namespace

void MenuPageHandler::OnClick(const std::string& _click) {
    // The action runs after a wait, so the lambda keeps its own copy of the name and a Ref it
    // tests before use.
    StartRoutine(
        AfterMenuClick(MenuNavigationTime(), [self = engine::Ref<MenuPageHandler>(this), click = _click] {
            if (self) {
                self->OnClickComplete(click);
            }
        }));
}

void MenuPageHandler::OnClickComplete(const std::string& _click) {
    if (_click == "BTN_PLAY") {
        if (prefs::Get(keys::TutorialComplete) != 0) {
            SwitchTo(UIHandler::ModeSelection);
            return;
        }
        // Written as the tutorial is entered, so leaving it early still counts it as done.
        prefs::Set(keys::TutorialComplete, 1);
        // No further delay, because OnClick has already waited the navigation time.
        StartRoutine(RequestToLoadNextScene(0.0f, "LoadingPage", "TutorialMode"));
    } else if (_click == "BTN_SETTING") {
        SwitchTo(UIHandler::Settings);
    } else if (_click == "BTN_STORE") {
        SwitchTo(UIHandler::Store);
    } else if (_click == "BTN_GIFT") {
        SwitchTo(UIHandler::Gift);
    } else if (const char* note = NoServiceNote(_click)) {
        // A button whose service this computer has not got says so rather than doing nothing.
        AdManager::ShowToast(note);
    }
}
