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

const glm::vec4 kSlate{0.24f, 0.30f, 0.38f, 1.0f};
const glm::vec4 kGreen{0.18f, 0.55f, 0.24f, 1.0f};
const glm::vec4 kRed{0.75f, 0.22f, 0.17f, 1.0f};
const glm::vec4 kGold{0.97f, 0.78f, 0.25f, 1.0f};
const glm::vec4 kPanel{0.12f, 0.16f, 0.22f, 0.88f};

// Driving aids are on unless the player switched them off.
bool AidsOn() {
    return prefs::Get(keys::DrivingAids) != 0;
}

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
    TotalCoinInfo();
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
    const bool off = SoundController::muted();
    SetLabel(BTN_SOUND.get(), off ? kSoundOffLabel : kSoundOnLabel);
    if (!BTN_SOUND) {
        return;
    }
    // The button's own image is its background; the icon is the image on a child.
    for (engine::Transform* child : BTN_SOUND->transform().children()) {
        if (auto* icon = child->gameObject().GetComponent<engine::Image>()) {
            icon->sprite = off ? BTN_SOUND_OFF : BTN_SOUND_ON;
        }
    }
}

void SettingPageHandler::RefreshAidsButton() {
    SetLabel(BTN_DRIVING_AIDS.get(), AidsOn() ? kAidsOnLabel : kAidsOffLabel);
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

    ui.Label(parent, "TEX_TITLE", {{0.5f, 1.0f}, {0, -64}, {600, 56}}, "SETTINGS", 44.0f, kGold);

    // The balance sits top right, where every page shows it, with the way to buy more beside it.
    engine::GameObject* coins =
        ui.Panel(parent, "PNL_COINS", {{1.0f, 1.0f}, {-150, -64}, {260, 64}}, kPanel, 16.0f);
    engine::GameObject* coinIcon =
        ui.Panel(coins, "IMG_COIN", {{0.0f, 0.5f}, {36, 0}, {40, 40}}, glm::vec4(1.0f));
    if (auto* image = coinIcon->GetComponent<engine::Image>()) {
        image->sprite = "coin";
        image->color = kGold;
    }
    page->_totalCoins = ui.Label(coins, "TEX_COINS", {{0.5f, 0.5f}, {-6, 0}, {120, 40}}, "0", 26.0f, kGold);
    ui.Button(coins, "TEX_COINS_PLUS", {{1.0f, 0.5f}, {-34, 0}, {56, 56}}, "TEX_COINS_PLUS", onClick, "", "+",
              kGreen);

    engine::GameObject* panel =
        ui.Panel(parent, "PNL_SETTINGS", {{0.5f, 0.5f}, {0, -10}, {560, 452}}, kPanel, 16.0f);
    const float top = 156.0f;
    // The label at full button size with the icon beside it, not the small caption under an icon.
    page->BTN_SOUND = &ui.Button(panel, "BTN_SOUND", {{0.5f, 0.5f}, {0, top}, {480, 88}}, "BTN_SOUND",
                                 onClick, "", SettingPageHandler::kSoundOnLabel, kSlate)
                           ->gameObject();
    engine::GameObject* soundIcon =
        ui.Panel(page->BTN_SOUND.get(), "BTN_SOUNDIcon", {{0.0f, 0.5f}, {56, 0}, {48, 48}}, glm::vec4(1.0f));
    soundIcon->GetComponent<engine::Image>()->sprite = page->BTN_SOUND_ON;
    soundIcon->GetComponent<engine::Image>()->raycastTarget = false;
    page->BTN_DRIVING_AIDS =
        &ui.Button(panel, "BTN_DRIVING_AIDS", {{0.5f, 0.5f}, {0, top - 104}, {480, 88}}, "BTN_DRIVING_AIDS",
                   onClick, "", SettingPageHandler::kAidsOnLabel, kSlate)
             ->gameObject();
    ui.Button(panel, "BTN_STORE", {{0.5f, 0.5f}, {0, top - 208}, {480, 88}}, "BTN_STORE", onClick, "",
              "STORE", kGreen);
    ui.Button(panel, "BTN_PRIVACY", {{0.5f, 0.5f}, {0, top - 312}, {480, 64}}, "BTN_PRIVACY", onClick, "",
              "PRIVACY POLICY", kSlate);

    ui.Button(parent, "BTN_BACK", {{0.0f, 0.0f}, {120, 64}, {200, 88}}, "BTN_BACK", onClick, "", "BACK",
              kRed);
    return page;
}
