#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace engine {
class Engine;
class Image;
class Text;
} // namespace engine

/// The first scene: the persistent game manager and the loading overlay, which waits a moment
/// (the menu advertisement's chance to arrive) and then loads the scene at build index 1.
void BuildStartupScene(engine::Engine& engine);

/// Creates the persistent game manager object that every scene carries.
void AddGameManagerObject(engine::Engine& engine);

/// The start-up overlay: the percentage creeps toward a random target on its own, then follows
/// the real load of the first scene.
class StartupLoader : public engine::Behaviour {
public:
    /// Seconds before the first scene starts loading when no menu advertisement is at hand.
    static constexpr float kWait = 3.0f;

    engine::Ref<engine::Text> LoadingTxt;
    engine::Ref<engine::Image> LoadingBar;
    float DummyLoadingvalue = 0.5f;
    float DummyLoadingPercentage = 0.0f;
    float FinalLoadingPercentage = 0.0f;
    bool IsMenuLoaded = false;

    void Start() override;
    void Update() override;
    /// Writes `progress` (0 to 1) as the percentage and the bar's fill.
    void Show(float progress);
};
