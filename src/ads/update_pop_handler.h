#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

/// The offer to update when a newer version of the game is published. Lives on its popup's
/// canvas for the whole run, hidden until the configuration reader opens it.
class UpdatePopHandler : public engine::Behaviour {
public:
    static inline engine::Ref<UpdatePopHandler> Instance;

    void Awake() override;
    /// Shows the popup, its buttons scaling in one after another.
    void Open();
    void Close();
    /// Opens this game's page in the store, found by the game's own identifier; the popup stays.
    void UpdateClick();
    /// Answers the popup's buttons: "UpdateClick", and "BTN_BACK" (later).
    void OnButtonClick(const std::string& command);
    bool IsShown() const;
};
