#pragma once

#include <functional>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "state/menu_page.h"

namespace engine {
class GameObject;
class Image;
class Text;
} // namespace engine
class UiBuilder;

/// The settings page of the menu: the sound switch, the driving-aids switch, the reminders, the
/// ad consent answer, the coin balance and the ways out to the store, the main menu and the privacy
/// policy. It keeps no sound flag of its
/// own: the stored switch is the one sound state, so its label always agrees with the pause popup.
class SettingPageHandler : public engine::Behaviour {
public:
    static SettingPageHandler* Instance();

    static constexpr const char* kSoundOnLabel = "SOUND ON";
    static constexpr const char* kSoundOffLabel = "SOUND OFF";
    static constexpr const char* kAidsOnLabel = "DRIVING AIDS ON";
    static constexpr const char* kAidsOffLabel = "DRIVING AIDS OFF";
    static constexpr const char* kRemindersOnLabel = "REMINDERS ON";
    static constexpr const char* kRemindersOffLabel = "REMINDERS OFF";
    static constexpr const char* kRemindersUndeliverable = "Reminders cannot be delivered on this desktop";
    static constexpr const char* kConsentYesLabel = "PERSONALISED ADS ON";
    static constexpr const char* kConsentNoLabel = "PERSONALISED ADS OFF";
    static constexpr const char* kConsentUnansweredLabel = "PERSONALISED ADS NOT CHOSEN";
    static constexpr const char* kPrivacyPolicyUrl = "https://steelrail.example.org/privacy";

    /// The page switcher's request to show a page (0 main menu, 2 store), set by the menu scene.
    std::function<void(menu::Page page)> requestPage;
    /// The page switcher's wait between a click's sound and its action.
    float navigationTime = 0.15f;

    /// The sound button; its first child carries the label.
    engine::Ref<engine::GameObject> BTN_SOUND;
    engine::Ref<engine::GameObject> BTN_DRIVING_AIDS;
    engine::Ref<engine::GameObject> BTN_REMINDERS;
    /// Says under the reminders switch that this desktop cannot show them.
    engine::Ref<engine::Text> TXT_REMINDERS_NOTE;
    /// The reminders' switch, its change (which schedules or cancels them) and whether this
    /// desktop can deliver them; set by the menu scene.
    std::function<bool()> remindersOn;
    std::function<void(bool on)> setReminders;
    std::function<bool()> remindersDeliverable;
    /// The privacy row: shows the consent answer; a press asks the question again.
    engine::Ref<engine::GameObject> BTN_CONSENT;
    /// The consent answer ("yes", "no" or "unanswered"), the question's reopening and whether it
    /// is open now; set by the menu scene.
    std::function<std::string()> consentState;
    std::function<void()> askConsent;
    std::function<bool()> consentAsking;
    /// Icon names of the sound button's two looks.
    std::string BTN_SOUND_ON = "sound_on";
    std::string BTN_SOUND_OFF = "sound_off";
    engine::Ref<engine::Text> _totalCoins;

    void Awake() override;
    void Start() override;
    /// Each showing of the page reads the stored switches and the balance afresh.
    void OnEnable() override;
    /// Relabels the privacy row once the reopened question has been answered.
    void Update() override;

    /// Bound to every button of the page with the button's name: the click, then after
    /// navigationTime the button's action.
    void OnClick(const std::string& _click);
    void OnClickComplete(const std::string& _click);
    void TotalCoinInfo();

private:
    void RefreshSoundButton();
    void RefreshAidsButton();
    void RefreshRemindersButton();
    void RefreshConsentButton();
    bool consentWasAsking_ = false;
    static engine::Ref<SettingPageHandler> _instance;
};

/// Lays out the settings page under `parent` (a full-screen page of the menu's canvas) and adds
/// its handler to `parent`. The menu scene connects the handler's requestPage to its switcher.
SettingPageHandler* BuildSettingsPage(UiBuilder& ui, engine::GameObject* parent);
