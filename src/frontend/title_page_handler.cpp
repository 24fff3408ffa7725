/*
 * Shows the title scene for a while and then moves on: Start begins the wait, and the menu scene
 * is told beforehand to open on its main page.
 */
#include "frontend/title_page_handler.h"

#include "engine/core/engine.h"
#include "engine/core/instance_slot.h"
#include "engine/core/routine.h"
#include "state/global_variables.h"

engine::Ref<TitlePageHandler> TitlePageHandler::_instance;

TitlePageHandler* TitlePageHandler::Instance() {
    return engine::FindInstance(_instance);
}

void TitlePageHandler::Start() {
    RequestToLoadNextScene(loadTime);
}

namespace {
// The name is passed by value, so the suspended routine owns its copy.
engine::Routine LoadAfter(float seconds, std::string scene) {
    co_await engine::Wait(seconds);
    engine::Engine::current().LoadScene(scene);
}
} // namespace

void TitlePageHandler::RequestToLoadNextScene(float lTime) {
    menu::OpenOnArrival(menu::MainMenu);
    StartRoutine(LoadAfter(lTime, sceneName));
}
