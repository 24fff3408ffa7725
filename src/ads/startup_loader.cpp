/*
 * Takes the game from its start-up scene to the scene at build index 1 while driving a loading
 * overlay. Start puts the overlay up and schedules a wait; when that wait ends,
 * OpenMenuSceneRoutine hands over to LoadScene, which polls the load once a frame.
 * AdManager::IsMenuLoaded is the shared latch: the first wait to finish sets it and later ones
 * stop there. DummyLoadingvalue divides the invented percentage written by Update from the real
 * one written by LoadScene. The scene listener set in Awake takes the overlay down.
 */
#include "ads/startup_loader.h"

#include <memory>
#include <random>
#include <string>

#include "ads/ad_manager.h"
#include "ads/startup_keys.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/platform.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "state/game_random.h"
#include "state/prefs.h"

void StartupLoader::Awake() {
    Instance = this;
    engine::Engine& e = gameObject().engine();
    e.DontDestroyOnLoad(&gameObject());
    // The engine keeps its listeners for its whole life: a gone or disabled loader hears nothing.
    e.AddSceneLoadedListener([self = engine::Ref<StartupLoader>(this)](const std::string& scene) {
        if (!self || !self->isActiveAndEnabled() || !engine::Engine::hasCurrent()) {
            return;
        }
        // A name with no definition counts as index 0, which OnSceneLoaded ignores, so the overlay
        // stays up.
        const engine::SceneDefinition* loaded = engine::Engine::current().FindScene(scene);
        self->OnSceneLoaded(loaded ? loaded->buildIndex : 0);
    });
}

void StartupLoader::Start() {
    engine::Platform::keepScreenAwake = true;
    AdManager::SetInitialAdIndex();
    DummyLoadingvalue = std::uniform_real_distribution<float>(0.3f, 0.7f)(GameRandom::Engine());
    DummyLoadingPercentage = 0.0f;
    FinalLoadingPercentage = 0.0f;
    if (Loading) {
        Loading->SetActive(true);
    }
    LoadFirstScene();
    // Read before the write below, so the third start sees 2 and stores 3.
    AdManager::SessionCount = prefs::Get(keys::SessionCount);
    prefs::Set(keys::SessionCount, AdManager::SessionCount + 1);
    gameObject().name = "AdManager";
}

void StartupLoader::Update() {
    // A step per frame, not per second, as the overlay has always crept.
    if (FinalLoadingPercentage < DummyLoadingvalue && DummyLoadingPercentage < DummyLoadingvalue) {
        // Stops once either the real or the invented value reaches the target; a target of 0.5
        // takes about 500 frames.
        DummyLoadingPercentage += 0.001f;
        Show(DummyLoadingPercentage);
    }
}

void StartupLoader::OnDisable() {
    AdManager::M_Ad_Configs.InitValues();
}

void StartupLoader::LoadFirstScene() {
    if (Loading) {
        Loading->SetActive(false);
    }
    if (AdManager::IsMenuLoaded) {
        return;
    }
    if (Loading) {
        Loading->SetActive(true);
    }
    // A repeated call replaces the wait it started earlier instead of adding another.
    if (OpenMenuRoutine != 0) {
        StopRoutine(OpenMenuRoutine);
        OpenMenuRoutine = 0;
    }
    // The menu advertisement gets its chance to arrive, unless it is here already.
    const float wait = AdManager::MenuAdTexture ? 0.0f : kWait;
    OpenMenuRoutine = StartRoutine(OpenMenuSceneRoutine(wait));
}

void StartupLoader::OpenMenuScene(float waitTime, bool /*IsFromXml*/) {
    // The id is not kept, so LoadFirstScene cannot stop this wait; the latch decides which one
    // loads.
    StartRoutine(OpenMenuSceneRoutine(waitTime));
}

engine::Routine StartupLoader::OpenMenuSceneRoutine(float waitTime) {
    co_await engine::Wait(waitTime);
    if (AdManager::IsMenuLoaded) {
        co_return;
    }
    // Set with no suspension since the test above, so two waits cannot both get past it.
    AdManager::IsMenuLoaded = true;
    StartRoutine(LoadScene());
}

engine::Routine StartupLoader::LoadScene() {
    co_await engine::NextFrame();
    engine::Engine& e = gameObject().engine();
    const engine::SceneDefinition* first = e.FindScene(1);
    if (!first) {
        engine::Log("ads")->error("there is no scene at build index 1 to start");
        co_return;
    }
    const std::shared_ptr<engine::AsyncLoad> load = e.LoadSceneAsync(first->name);
    while (!load->isDone) {
        FinalLoadingPercentage = load->progress;
        // With a target of 0.5, progress 0.4 is only recorded, while 0.6 shows 60%.
        if (load->progress > DummyLoadingvalue) {
            // Only progress past the creeping value is shown, so the text never runs backwards.
            Show(load->progress);
        }
        co_await engine::NextFrame();
    }
}

void StartupLoader::OnSceneLoaded(int buildIndex) {
    if (buildIndex <= 0) {
        return;
    }
    AdManager::IsShowLaunchAppOpenAdFirstTime = false;
    if (Loading && Loading->activeSelf()) {
        Loading->SetActive(false);
        if (EventSystemObj) {
            EventSystemObj->SetActive(false);
        }
    }
}

void StartupLoader::Show(float progress) {
    if (LoadingTxt) {
        // The cast cuts the fraction off: 0.379 reads 37%.
        LoadingTxt->text = "Loading " + std::to_string(static_cast<int>(progress * 100.0f)) + "%";
    }
    if (LoadingBar) {
        LoadingBar->fillAmount = progress;
    }
}

void FullScreenController::Awake() {
    // The key is written only by the delayed call, so a run that ends within the first second
    // toggles again next time.
    if (prefs::Get(keys::EnableFullScreen) != 0) {
        return;
    }
    engine::Platform::fullscreenRequests.push_back(false);
    Invoke(
        "EnterFullScreen",
        [] {
            engine::Platform::fullscreenRequests.push_back(true);
            prefs::Set(keys::EnableFullScreen, 1);
        },
        1.0f);
}
