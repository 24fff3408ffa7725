#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace engine {
class GameObject;
class Image;
class Text;
} // namespace engine

/// The ad hub's start-up duties, on the start-up scene's "AdManager" object, which lives for the
/// whole run: the screen kept awake, the start counted, and the loading overlay, whose percentage
/// creeps toward a random target on its own and then follows the real load of the first scene.
/// The menu's scene opens 3 s after start (at once when the menu advertisement is already here,
/// or when the configuration turns ads off); the overlay goes once that scene has loaded.
class StartupLoader : public engine::Behaviour {
public:
    static inline engine::Ref<StartupLoader> Instance;
    /// Seconds before the first scene starts loading when no menu advertisement is at hand.
    static constexpr float kWait = 3.0f;

    engine::Ref<engine::GameObject> Loading;
    engine::Ref<engine::Text> LoadingTxt;
    engine::Ref<engine::Image> LoadingBar;
    /// The start-up scene's input object, switched off with the overlay (none on the desktop).
    engine::Ref<engine::GameObject> EventSystemObj;
    engine::RoutineId OpenMenuRoutine = 0;
    float DummyLoadingvalue = 0.5f;
    float DummyLoadingPercentage = 0.0f;
    float FinalLoadingPercentage = 0.0f;

    void Awake() override;
    void Start() override;
    void Update() override;
    /// The hub going away (the end of the run) puts the record back as it started.
    void OnDisable() override;

    /// Starts the wait-then-load sequence unless the menu load has already begun.
    void LoadFirstScene();
    /// After `waitTime` seconds starts loading the first scene, unless that has begun already.
    /// Two may be pending at once; the menu loads once.
    void OpenMenuScene(float waitTime, bool IsFromXml);
    /// A scene finished loading: past the start-up scene the overlay goes and the launch
    /// advertisement's moment has passed.
    void OnSceneLoaded(int buildIndex);
    /// Writes `progress` (0 to 1) as the percentage and the bar's fill.
    void Show(float progress);

private:
    engine::Routine OpenMenuSceneRoutine(float waitTime);
    engine::Routine LoadScene();
};

/// Leaves full screen and enters it again 1 s later, once, on the very first start of the game
/// ("EnableFullScreen"); a window follows, a headless run only records the requests.
class FullScreenController : public engine::Behaviour {
public:
    void Awake() override;
};
