#pragma once

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

/// The title scene: shows its splash for `loadTime` seconds, then opens `sceneName`.
class TitlePageHandler : public engine::Behaviour {
public:
    static TitlePageHandler* Instance();

    float loadTime = 2.0f;
    std::string sceneName = "GameUI";

    void Start() override;
    /// Waits `lTime` seconds and loads `sceneName`.
    void RequestToLoadNextScene(float lTime);

private:
    static engine::Ref<TitlePageHandler> _instance;
};
