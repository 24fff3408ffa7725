/*
 * Builds the first scene and runs its loading overlay. Start picks a random target and launches a
 * coroutine; Update creeps the shown figure toward that target until the real progress reaches it,
 * and from there the coroutine drives the same Show method.
 */
#include "scenes/startup_scene.h"

#include <memory>
#include <random>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "scenes/front_end_layout.h"
#include "state/game_manager.h"
#include "state/game_random.h"

void AddGameManagerObject(engine::Engine& engine) {
    engine.CreateObject("GameManager")->AddComponent<GameManager>();
}

void BuildStartupScene(engine::Engine& engine) {
    AddGameManagerObject(engine);
    engine::GameObject* bar = BuildLoadingLayout(engine, "startup", "LoadingBar");
    auto* loader = engine.CreateObject("AdManager")->AddComponent<StartupLoader>();
    if (bar) {
        loader->LoadingBar = bar->GetComponent<engine::Image>();
    }
    if (engine::GameObject* text = engine.Find("LoadingTxt")) {
        loader->LoadingTxt = text->GetComponent<engine::Text>();
    }
}

namespace {

// Holds a Ref because the loader can be destroyed while the coroutine is suspended, so the Ref is
// tested after each resume.
engine::Routine LoadFirstScene(engine::Ref<StartupLoader> self) {
    co_await engine::Wait(StartupLoader::kWait);
    if (!self || self->IsMenuLoaded) {
        co_return;
    }
    self->IsMenuLoaded = true;
    engine::Engine& e = engine::Engine::current();
    const engine::SceneDefinition* first = e.FindScene(1);
    if (!first) {
        co_return;
    }
    const std::shared_ptr<engine::AsyncLoad> load = e.LoadSceneAsync(first->name);
    // The overlay goes with this scene once the first scene takes over.
    while (self && !load->isDone) {
        self->FinalLoadingPercentage = load->progress;
        if (load->progress > self->DummyLoadingvalue) {
            // Only progress past the creeping value is shown, so the text never runs backwards.
            self->Show(load->progress);
        }
        co_await engine::NextFrame();
    }
}

} // namespace

void StartupLoader::Start() {
    // The target lies between 30% and 70%, so the creep stops well short of a full bar.
    DummyLoadingvalue = std::uniform_real_distribution<float>(0.3f, 0.7f)(GameRandom::Engine());
    DummyLoadingPercentage = 0.0f;
    FinalLoadingPercentage = 0.0f;
    StartRoutine(LoadFirstScene(engine::Ref<StartupLoader>(this)));
}

void StartupLoader::Update() {
    // A step per frame, not per second, as the overlay has always crept.
    if (FinalLoadingPercentage < DummyLoadingvalue && DummyLoadingPercentage < DummyLoadingvalue) {
        // At 60 frames per second this adds about 6% a second, so a target of 0.5 takes a little
        // over 8 seconds.
        DummyLoadingPercentage += 0.001f;
        Show(DummyLoadingPercentage);
    }
}

void StartupLoader::Show(float progress) {
    if (LoadingTxt) {
        // The cast drops the fraction: 0.129 reads "Loading 12%", and 100% appears only at full
        // progress.
        LoadingTxt->text = "Loading " + std::to_string(static_cast<int>(progress * 100.0f)) + "%";
    }
    if (LoadingBar) {
        LoadingBar->fillAmount = progress;
    }
}
