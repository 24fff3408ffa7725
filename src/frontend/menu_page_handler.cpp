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

engine::Routine RequestToLoadNextScene(float lTime, std::string levelName, std::string nextLevelLoad) {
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

void SwitchTo(int page) {
    if (UIHandler* pages = UIHandler::Instance()) {
        pages->RequestToEnableObject(page);
    }
}
} // namespace

void MenuPageHandler::OnClick(const std::string& _click) {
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
        StartRoutine(RequestToLoadNextScene(0.0f, "LoadingPage", "TutorialMode"));
    } else if (_click == "BTN_SETTING") {
        SwitchTo(UIHandler::Settings);
    } else if (_click == "BTN_STORE") {
        SwitchTo(UIHandler::Store);
    } else if (_click == "BTN_GIFT") {
        SwitchTo(UIHandler::Gift);
    }
    // Rate, more games, sign-in, leaderboard and achievements act through their own handlers.
}
