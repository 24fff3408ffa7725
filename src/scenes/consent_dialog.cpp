#include "scenes/consent_dialog.h"

#include "ads/ad_mob_ump_handler.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "ui_kit/popup_colours.h"
#include "ui_kit/ui_builder.h"

namespace {

// Over the ad card (880) and the banner, so the question is answered before the launch ad;
// under the toasts (900) and the focus ring (1000).
constexpr int kConsentDialogSortOrder = 890;

void ShowDialog(engine::GameObject* object, bool shown) {
    if (object && object->activeSelf() != shown) {
        object->SetActive(shown);
    }
}

} // namespace

void ConsentDialog::Awake() {
    Instance = engine::Ref<ConsentDialog>(this);
}

void ConsentDialog::Update() {
    ShowDialog(Dialog.get(), AdMobUMPHandler::Asking());
}

void ConsentDialog::OnDestroy() {
    if (Instance.get() == this) {
        Instance = {};
    }
}

void BuildConsentDialog(engine::Engine& e) {
    UiBuilder ui(e);
    engine::GameObject* panel =
        ui.Popup("ConsentDialog", kConsentDialogSortOrder, "Your privacy", {760.0f, 420.0f});
    engine::GameObject* dialog = &panel->transform().parent()->gameObject();
    e.DontDestroyOnLoad(dialog);
    // Two lines, so the question reads at body size instead of shrinking to fit one.
    ui.Label(panel, "ConsentText", {{0.5f, 0.56f}, {0.0f, 0.0f}, {700.0f, 120.0f}},
             "May the ads you see be chosen by your interests?\nYou can change this later in the settings, "
             "under Personalised ads.",
             24.0f, popup_colours::kWhite);
    const auto answer = [dialog = engine::Ref<engine::GameObject>(dialog)](const std::string& command) {
        AdMobUMPHandler::Answer(command == "ConsentYes");
        ShowDialog(dialog.get(), false);
    };
    ui.Button(panel, "ConsentNo", {{0.5f, 0.0f}, {-150.0f, 84.0f}, {240.0f, 88.0f}}, "ConsentNo", answer, "",
              "Not personalised", popup_colours::kSlate);
    // Neither answer is dressed as the way on: the two weigh the same, and the focus starts on
    // the first, the cautious one.
    ui.Button(panel, "ConsentYes", {{0.5f, 0.0f}, {150.0f, 84.0f}, {240.0f, 88.0f}}, "ConsentYes", answer, "",
              "Personalised", popup_colours::kSlate);
    if (auto* canvas = dialog->GetComponent<engine::Canvas>()) {
        canvas->SetEnabled(true);
    }
    // The behaviour lives beside the dialog, not on it: a hidden dialog runs nothing.
    engine::GameObject* driver = e.CreateObject("ConsentDialogDriver");
    e.DontDestroyOnLoad(driver);
    auto* behaviour = driver->AddComponent<ConsentDialog>();
    behaviour->Dialog = engine::Ref<engine::GameObject>(dialog);
    ShowDialog(dialog, AdMobUMPHandler::Asking());
}

engine::Canvas* ShownConsentDialog() {
    const ConsentDialog* consent = ConsentDialog::Instance.get();
    engine::GameObject* dialog = consent ? consent->Dialog.get() : nullptr;
    if (!dialog || !dialog->activeInHierarchy()) {
        return nullptr;
    }
    auto* canvas = dialog->GetComponent<engine::Canvas>();
    return canvas && canvas->enabled() ? canvas : nullptr;
}
