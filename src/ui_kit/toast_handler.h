#pragma once

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"

/// The scene's toast: a short message that shows itself by re-enabling its object, so whatever
/// effects sit on it (a fade, a slide) start again from the beginning, and hides itself again
/// `shownSeconds` later (on unscaled time, so a frozen game still clears it).
class ToastHandler : public engine::Behaviour {
public:
    /// The toast of the current scene.
    static inline engine::Ref<ToastHandler> Instance;
    engine::Ref<engine::Text> ToastTxt;
    /// How long a message stays up; 0 leaves it up until the next one.
    float shownSeconds = 0.0f;

    void Awake() override;
    void Update() override;

    void ShowToast(const std::string& msg);

private:
    float shownFor_ = 0.0f;
};
