#include "frontend/loading_page.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/ui/image.h"
#include "state/global_variables.h"

namespace {

/// Back to the main menu: a request the loading scene cannot serve must not strand the player.
engine::Routine GiveUp(std::string why) {
    engine::Log("frontend")->warn("loading page: {}; back to the main menu", why);
    co_await engine::Wait(LoadingPage::kGiveUpDelay);
    ReturnToMenu(menu::MainMenu);
}

engine::Routine LoadAfterDelay(engine::Ref<LoadingPage> self) {
    co_await engine::Wait(LoadingPage::kStartDelay);
    if (!self) {
        co_return;
    }
    const std::string scene = GlobalVariables::sSceneToBeLoaded;
    if (scene.empty()) {
        self->StartRoutine(GiveUp("no scene was asked for"));
        co_return;
    }
    engine::Engine& e = engine::Engine::current();
    if (!e.HasScene(scene)) {
        self->StartRoutine(GiveUp("this build has no scene '" + scene + "'"));
        co_return;
    }
    self->_async = e.LoadSceneAsync(scene);
}

} // namespace

void LoadingPage::Start() {
    if (_ProgressBarSlider) {
        _ProgressBarSlider->fillAmount = 0.0f;
    }
    StartRoutine(LoadAfterDelay(engine::Ref<LoadingPage>(this)));
}

void LoadingPage::Update() {
    // The engine reports a background load up to 0.9 until the new scene takes over.
    if (_async && _ProgressBarSlider) {
        _ProgressBarSlider->fillAmount = std::min(1.0f, _async->progress + 0.1f);
    }
}
