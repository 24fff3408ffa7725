#pragma once

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"

/// The scene's toast: a short message that shows itself by re-enabling its object, so whatever
/// effects sit on it (a fade, a slide, a timed hide) start again from the beginning.
class ToastHandler : public engine::Behaviour {
public:
    /// The toast of the current scene.
    static inline engine::Ref<ToastHandler> Instance;
    engine::Ref<engine::Text> ToastTxt;

    void Awake() override;

    void ShowToast(const std::string& msg);
};
