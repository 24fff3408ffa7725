#include "state/menu_page.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "state/global_variables.h"

namespace {
constexpr const char* kMenuScene = "GameUI";
} // namespace

void menu::OpenOnArrival(Page page) {
    GlobalVariables::iMenuEnableIndex = page;
}

void ReturnToMenu(menu::Page page) {
    menu::OpenOnArrival(page);
    engine::Engine& e = engine::Engine::current();
    if (e.HasScene(kMenuScene)) {
        e.LoadScene(kMenuScene);
        return;
    }
    // A button that led nowhere would leave the player stuck on a result popup.
    engine::Log("game")->info("the scene '{}' is not part of this build; restarting the level", kMenuScene);
    e.LoadScene(e.activeSceneName());
}
