#include "frontend/setting_page_handler.h"

#include <glm/glm.hpp>

#include "engine/core/game_object.h"
#include "engine/core/instance_slot.h"
#include "engine/core/link_opener.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frontend/menu_page_parts.h"
#include "frontend/sound_controller.h"
#include "state/prefs.h"
#include "state/progress.h"
#include "ui_kit/ui_builder.h"

namespace {

using namespace menu_colours;

// Driving aids are on unless the player switched them off.
bool AidsOn() {
    return prefs::Get(keys::DrivingAids) != 0;
}

// A missing button, or one without a text, is passed over, so a refresh before the page is built
// does no harm.
void SetLabel(engine::GameObject* button, const char* label) {
    if (!button) {
        return;
    }
    if (auto* text = button->GetComponentInChildren<engine::Text>(true)) {
        text->text = label;
    }
}

} // namespace

engine::Ref<SettingPageHandler> SettingPageHandler::_instance;

SettingPageHandler* SettingPageHandler::Instance() {
    return engine::FindInstance(_instance);
}

void SettingPageHandler::Awake() {
    _instance = this;
}

void SettingPageHandler::Start() {
    TotalCoinInfo();
}

void SettingPageHandler::OnEnable() {
    RefreshSoundButton();
    RefreshAidsButton();
    RefreshRemindersButton();
    RefreshConsentButton();
    TotalCoinInfo();
}

void SettingPageHandler::Update() {
    const bool asking = consentAsking && consentAsking();
    if (consentWasAsking_ && !asking) {
        RefreshConsentButton();
    }
    consentWasAsking_ = asking;
}

void SettingPageHandler::OnClick(const std::string& _click) {
    // Each press runs its own action once, so two quick presses are two toggles.
    StartRoutine(AfterMenuClick(navigationTime, [this, _click] { OnClickComplete(_click); }));
}

void SettingPageHandler::OnClickComplete(const std::string& _click) {
    if (_click == "BTN_SOUND") {
        if (auto* sound = SoundController::Instance()) {
            sound->ChangeSoundState();
        }
        RefreshSoundButton();
    } else if (_click == "BTN_DRIVING_AIDS") {
        prefs::Set(keys::DrivingAids, AidsOn() ? 0 : 1);
        RefreshAidsButton();
    } else if (_click == "BTN_REMINDERS") {
        if (remindersOn && setReminders) {
            setReminders(!remindersOn());
        }
        RefreshRemindersButton();
    } else if (_click == "BTN_CONSENT") {
        // The same question as on the first start; its answer replaces the saved one.
        if (askConsent) {
            askConsent();
        }
    } else if (_click == "BTN_BACK") {
        if (requestPage) {
            requestPage(menu::MainMenu);
        }
    } else if (_click == "BTN_STORE" || _click == "TEX_COINS_PLUS") {
        if (requestPage) {
            requestPage(menu::Store);
        }
    } else if (_click == "BTN_PRIVACY") {
        if (auto* links = gameObject().engine().GetModule<engine::LinkOpener>()) {
            links->Open(kPrivacyPolicyUrl);
        }
    }
}

void SettingPageHandler::TotalCoinInfo() {
    if (_totalCoins) {
        _totalCoins->text = std::to_string(progress::Balance());
    }
}

void SettingPageHandler::RefreshSoundButton() {
    // The stored switch is read through a static method, so the look is right even when no
    // controller exists.
    const bool off = SoundController::muted();
    SetLabel(BTN_SOUND.get(), off ? kSoundOffLabel : kSoundOnLabel);
    if (!BTN_SOUND) {
        return;
    }
    // The button's own image is its background; the icon is the image on a child.
    for (engine::Transform* child : BTN_SOUND->transform().children()) {
        // Only direct children are looked at; one without an image is passed over.
        if (auto* icon = child->gameObject().GetComponent<engine::Image>()) {
            icon->sprite = off ? BTN_SOUND_OFF : BTN_SOUND_ON;
        }
    }
}

void SettingPageHandler::RefreshAidsButton() {
    SetLabel(BTN_DRIVING_AIDS.get(), AidsOn() ? kAidsOnLabel : kAidsOffLabel);
}

void SettingPageHandler::RefreshRemindersButton() {
    SetLabel(BTN_REMINDERS.get(), !remindersOn || remindersOn() ? kRemindersOnLabel : kRemindersOffLabel);
    if (TXT_REMINDERS_NOTE) {
        TXT_REMINDERS_NOTE->text =
            remindersDeliverable && !remindersDeliverable() ? kRemindersUndeliverable : "";
    }
}

void SettingPageHandler::RefreshConsentButton() {
    const std::string state = consentState ? consentState() : std::string();
    SetLabel(BTN_CONSENT.get(), state == "yes"  ? kConsentYesLabel
                                : state == "no" ? kConsentNoLabel
                                                : kConsentUnansweredLabel);
}

SettingPageHandler* BuildSettingsPage(UiBuilder& ui, engine::GameObject* parent) {
    // The handler goes on first so that every button can be bound to it as it is made; its
    // OnEnable then finds the page complete when the page is shown.
    auto* page = parent->AddComponent<SettingPageHandler>();
    engine::Ref<SettingPageHandler> ref(page);
    auto onClick = [ref](const std::string& command) {
        if (ref) {
            ref->OnClick(command);
        }
    };

    // Title, coin box and BACK where every other page has them.
    BuildPageTitle(ui, parent, "SETTINGS");
    page->_totalCoins = BuildCoinPanel(ui, parent, onClick);

    // Between the title and the BACK button at every window size: the switches take the
    // secondary height, the store keeps the primary one.
    engine::GameObject* panel =
        ui.Panel(parent, "PNL_SETTINGS", {{0.5f, 0.5f}, {0, -6}, {560, 476}}, kPanel, 16.0f);
    const float top = 182.0f;
    // The label at full button size with the icon beside it, not the small caption under an icon.
    page->BTN_SOUND = &ui.Button(panel, "BTN_SOUND", {{0.5f, 0.5f}, {0, top}, {480, 64}}, "BTN_SOUND",
                                 onClick, "", SettingPageHandler::kSoundOnLabel, kSlate)
                           ->gameObject();
    engine::GameObject* soundIcon =
        ui.Panel(page->BTN_SOUND.get(), "BTN_SOUNDIcon", {{0.0f, 0.5f}, {56, 0}, {48, 48}}, glm::vec4(1.0f));
    soundIcon->GetComponent<engine::Image>()->sprite = page->BTN_SOUND_ON;
    soundIcon->GetComponent<engine::Image>()->raycastTarget = false;
    page->BTN_DRIVING_AIDS =
        &ui.Button(panel, "BTN_DRIVING_AIDS", {{0.5f, 0.5f}, {0, top - 80}, {480, 64}}, "BTN_DRIVING_AIDS",
                   onClick, "", SettingPageHandler::kAidsOnLabel, kSlate)
             ->gameObject();
    ui.Button(panel, "BTN_STORE", {{0.5f, 0.5f}, {0, top - 172}, {480, 88}}, "BTN_STORE", onClick, "",
              "STORE", kGreen);
    // The privacy row sits over the policy it belongs with.
    page->BTN_CONSENT =
        &ui.Button(panel, "BTN_CONSENT", {{0.5f, 0.5f}, {0, top - 264}, {480, 64}}, "BTN_CONSENT", onClick,
                   "", SettingPageHandler::kConsentUnansweredLabel, kSlate)
             ->gameObject();
    // The two small switches of the last row share it; the note under them explains the first.
    page->BTN_REMINDERS =
        &ui.Button(panel, "BTN_REMINDERS", {{0.5f, 0.5f}, {-135, top - 344}, {250, 64}}, "BTN_REMINDERS",
                   onClick, "", SettingPageHandler::kRemindersOnLabel, kSlate)
             ->gameObject();
    ui.Button(panel, "BTN_PRIVACY", {{0.5f, 0.5f}, {135, top - 344}, {250, 64}}, "BTN_PRIVACY", onClick, "",
              "PRIVACY POLICY", kSlate);
    page->TXT_REMINDERS_NOTE = ui.Label(
        panel, "TXT_REMINDERS_NOTE", {{0.5f, 0.5f}, {0, top - 396}, {500, 28}}, "", 18.0f, glm::vec4(1.0f));

    BuildBackButton(ui, parent, onClick);
    return page;
}
