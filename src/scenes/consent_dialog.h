#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace engine {
class Canvas;
class Engine;
class GameObject;
} // namespace engine

/// The ad consent question: a popup over every screen, the ad card included, shown while the
/// consent flow asks (on the first start in a window, and again from the settings' privacy row).
/// Its two buttons answer it; the back key answers "not personalised" (menu_focus).
class ConsentDialog : public engine::Behaviour {
public:
    /// The dialog's canvas object, persistent across scene loads.
    engine::Ref<engine::GameObject> Dialog;

    static inline engine::Ref<ConsentDialog> Instance;

    void Awake() override;
    /// Shows the dialog exactly while the question is open.
    void Update() override;
    void OnDestroy() override;
};

/// Builds the dialog, hidden, with the behaviour that shows it; shows it at once when the
/// question is already open.
void BuildConsentDialog(engine::Engine& e);

/// The dialog's canvas while it is on screen, else nullptr.
engine::Canvas* ShownConsentDialog();
