/*
 * Tests the settings page by pressing its buttons and checking the saved preferences, the button
 * labels, the mixer volume and the pages it asks for. Open builds an engine with the modules the
 * page needs, then the page itself, and must come first in each test. Page requests are collected
 * in a list instead of being followed, while the consent callbacks go to the real handler, whose
 * state is static and outlives a single engine.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ads/ad_keys.h"
#include "ads/ad_mob_ump_handler.h"
#include "engine/audio/audio_module.h"
#include "engine/core/link_opener.h"
#include "engine/input/input.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_helpers.h"
#include "engine/ui/ui_module.h"
#include "frontend/game_sounds.h"
#include "frontend/setting_page_handler.h"
#include "frontend/sound_controller.h"
#include "state/prefs.h"
#include "support/fixture.h"
#include "ui_kit/ui_builder.h"

namespace {

using testing_support::EngineFixture;

// The settings page on its own canvas, as the menu scene shows it for page 1.
class SettingPageTest : public EngineFixture {
protected:
    // Passing false leaves out both the audio module and the sound controller, so Master() must
    // not be used after that. With sound, the game's clips are registered before the controller is
    // created.
    void Open(bool withSound = true) {
        engine->AddModule<engine::Input>();
        engine->AddModule<engine::UiModule>(*engine);
        engine->AddModule<engine::LinkOpener>(true);
        if (withSound) {
            RegisterGameSounds(engine->AddModule<engine::AudioModule>(true).bank());
            engine->CreateObject("SoundController")->AddComponent<SoundController>();
        }
        UiBuilder ui(*engine);
        engine::GameObject* canvas = ui.Canvas("GameUI", 0);
        page = BuildSettingsPage(ui, canvas);
        page->requestPage = [this](int p) {
            pages.push_back(p);
        };
        page->consentState = &AdMobUMPHandler::State;
        page->askConsent = &AdMobUMPHandler::Ask;
        page->consentAsking = &AdMobUMPHandler::Asking;
        Run(2);
    }
    // Taps the button as a finger would and waits out the click sequence.
    void Tap(const std::string& name) {
        // A failed assertion here leaves only this helper; the calling test carries on with its
        // next line.
        ASSERT_TRUE(engine::ClickByName(*engine, name)) << name;
        RunFor(page->navigationTime + 0.2);
    }
    std::string SoundLabel() { return page->BTN_SOUND->GetComponentInChildren<engine::Text>()->text; }
    float Master() { return engine->GetModule<engine::AudioModule>()->mixer().masterVolume(); }

    SettingPageHandler* page = nullptr;
    std::vector<int> pages;
};

TEST_F(SettingPageTest, SoundButtonMutesTheGameAndRelabelsItself) {
    Open();
    EXPECT_EQ(SoundLabel(), "SOUND ON");
    Tap("BTN_SOUND");
    // The stored value is a mute switch: 1 means sound off and 0 means sound on.
    EXPECT_EQ(prefs::Get(keys::CheckForSounds), 1);
    EXPECT_EQ(Master(), 0.0f);
    EXPECT_EQ(SoundLabel(), "SOUND OFF");
    Tap("BTN_SOUND");
    EXPECT_EQ(prefs::Get(keys::CheckForSounds), 0);
    EXPECT_EQ(Master(), 1.0f);
    EXPECT_EQ(SoundLabel(), "SOUND ON");
}

TEST_F(SettingPageTest, ShowingThePageReadsTheStoredSwitchAndBalance) {
    Open();
    // Muted meanwhile in the pause popup, coins earned in a level: the page shows both when shown.
    prefs::SetInt(keys::CheckForSounds, 1);
    prefs::SetInt(keys::totalCoins, 1234567);
    // The stored values change while the page is open, and hiding and showing it again makes it
    // read them.
    page->gameObject().SetActive(false);
    page->gameObject().SetActive(true);
    EXPECT_EQ(SoundLabel(), "SOUND OFF");
    EXPECT_EQ(page->_totalCoins->text, "1234567");
}

TEST_F(SettingPageTest, AFreshInstallShowsNoCoinsAsZero) {
    Open();
    // Nothing has written a balance at this point, so the zero stands for a missing value.
    EXPECT_EQ(page->_totalCoins->text, "0");
}

TEST_F(SettingPageTest, ButtonsDeliverTheirActions) {
    Open();
    Tap("BTN_BACK");
    Tap("BTN_STORE");
    Tap("TEX_COINS_PLUS");
    EXPECT_EQ(pages, (std::vector<int>{menu::MainMenu, menu::Store, menu::Store}));

    Tap("BTN_PRIVACY");
    // The whole list is compared, so the press must open this page once and nothing else.
    EXPECT_EQ(engine->GetModule<engine::LinkOpener>()->opened(),
              std::vector<std::string>{SettingPageHandler::kPrivacyPolicyUrl});

    // The aids count as on before any press, so the first press turns them off.
    EXPECT_EQ(prefs::Get(keys::DrivingAids), 1);
    Tap("BTN_DRIVING_AIDS");
    EXPECT_EQ(prefs::Get(keys::DrivingAids), 0);
    EXPECT_EQ(page->BTN_DRIVING_AIDS->GetComponentInChildren<engine::Text>()->text, "DRIVING AIDS OFF");

    page->OnClickComplete("BTN_UNKNOWN"); // a name the page does not know does nothing
    EXPECT_EQ(pages.size(), 3u);
}

TEST_F(SettingPageTest, ThePrivacyRowShowsTheConsentAnswerAndAPressAsksAgain) {
    // The consent state is static, so an answer from an earlier test could otherwise show up in
    // the first label check.
    AdMobUMPHandler::ResetStatics();
    Open();
    const auto label = [this] {
        return page->BTN_CONSENT->GetComponentInChildren<engine::Text>()->text;
    };
    EXPECT_EQ(label(), "PERSONALISED ADS NOT CHOSEN");
    Tap("BTN_CONSENT");
    EXPECT_TRUE(AdMobUMPHandler::Asking());
    // Gives the answer directly to the handler. The page is neither pressed nor shown again, so it
    // has to pick up the change within the one frame that follows.
    AdMobUMPHandler::Answer(true);
    Run(1);
    EXPECT_EQ(label(), "PERSONALISED ADS ON") << "the answer shows as soon as it is given";
    EXPECT_TRUE(AdMobUMPHandler::Personalised());

    Tap("BTN_CONSENT");
    EXPECT_TRUE(AdMobUMPHandler::Asking());
    EXPECT_EQ(label(), "PERSONALISED ADS ON") << "asking again keeps the saved answer until a new one";
    EXPECT_TRUE(AdMobUMPHandler::Personalised());
    AdMobUMPHandler::Answer(false);
    Run(1);
    EXPECT_EQ(label(), "PERSONALISED ADS OFF");
    // A refusal is stored as 0, which the label keeps apart from a choice not yet made.
    EXPECT_EQ(prefs::Get(ad_keys::AdConsent), 0);
    EXPECT_FALSE(AdMobUMPHandler::Personalised());
}

TEST_F(SettingPageTest, TwoQuickPressesToggleTwice) {
    Open();
    // Both clicks are made with no frame between them, so the second arrives while the first is
    // still waiting. Each must count on its own: the switch goes from 0 to 1 and back to 0.
    page->OnClick("BTN_SOUND");
    page->OnClick("BTN_SOUND");
    RunFor(page->navigationTime + 0.2);
    EXPECT_EQ(prefs::Get(keys::CheckForSounds), 0);
    EXPECT_EQ(SoundLabel(), "SOUND ON");
}

TEST_F(SettingPageTest, WithoutASoundControllerTheSoundButtonOnlyRefreshesItsLabel) {
    Open(false);
    Tap("BTN_SOUND");
    // Asks whether the key exists rather than for its value, since a stored 0 would also mean
    // sound on. The press must write nothing.
    EXPECT_FALSE(prefs::HasKey(keys::CheckForSounds));
    EXPECT_EQ(SoundLabel(), "SOUND ON");
}

} // namespace
