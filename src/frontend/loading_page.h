#pragma once

#include <memory>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"

namespace engine {
class Image;
}

/// The loading scene: the bar stays empty for a moment, then shows the background load of
/// GlobalVariables::sSceneToBeLoaded until that scene takes over.
class LoadingPage : public engine::Behaviour {
public:
    /// Seconds the bar stays empty before the load starts.
    static constexpr float kStartDelay = 2.0f;
    /// Seconds a request with nothing to load waits before it gives up and returns to the menu.
    static constexpr float kGiveUpDelay = 3.0f;

    engine::Ref<engine::Image> _ProgressBarSlider;
    std::shared_ptr<engine::AsyncLoad> _async;

    void Start() override;
    void Update() override;
};
