// The settings page drawn on its own, as the menu shows it: its labels are on screen and readable.

#include <string>

#include <gtest/gtest.h>

#include "app/game.h"
#include "app/window_loop.h"
#include "engine/ui/text.h"
#include "frontend/setting_page_handler.h"
#include "frontend/sound_controller.h"
#include "state/prefs.h"
#include "support/fixture.h"
#include "ui_kit/ui_builder.h"
#include "window/window_fixture.h"

namespace window_test {
namespace {

class SettingsPageRenderTest : public OffscreenGlTest<> {};

TEST_F(SettingsPageRenderTest, SoundOffShowsOnTheButtonAndTheBalanceInGold) {
    ResetProcessState();
    app::Options options = testing_support::PlainGameOptions();
    options.headless = true;
    // This has to match the name registered with the engine below.
    options.scene = "SettingsPage";
    options.dataDir = (dir_.path() / "data").string();
    options.screenshot = (dir_.path() / "settings.png").string();
    // The variable's value is used as the whole path, so the picture lands there instead of in the
    // test's own directory, and the checks read it back through the same option.
    if (const char* keep = std::getenv("STEELRAIL_KEEP_SHOT")) {
        options.screenshot = keep;
    }
    options.atSeconds = 0.5;
    app::Game game(options, {});
    game.engine().RegisterScene({"SettingsPage", 90, [](engine::Engine& e) {
                                     e.CreateObject("SoundController")->AddComponent<SoundController>();
                                     UiBuilder ui(e);
                                     BuildSettingsPage(ui, ui.Canvas("GameUI", 0));
                                 }});
    // Both values are stored before Start. A stored 1 is expected to read SOUND OFF.
    prefs::SetInt(keys::CheckForSounds, 1);
    prefs::SetInt(keys::totalCoins, 4250);
    game.Start();
    ASSERT_EQ(app::RunWindowed(game), 0);
    engine::Engine& e = game.engine();
    ASSERT_EQ(SettingPageHandler::Instance()->BTN_SOUND->GetComponentInChildren<engine::Text>()->text,
              "SOUND OFF");

    Picture p(options.screenshot);
    // Picture::At reads the pixel data unchecked, so a missing image has to end the test here.
    ASSERT_TRUE(p.Loaded());
    const engine::Rect label = RectOf(e, "BTN_SOUNDCaption");
    // The rectangle is in reference units but is used as pixels, so the shot must have the
    // reference size. Glyphs fill only part of it, hence the low 4% threshold.
    EXPECT_GT(p.Fraction(label, White), 0.04) << "the sound button's label is not on screen";
    const engine::Rect coins = RectOf(e, "TEX_COINS");
    // The blue limit keeps white text from passing as gold.
    EXPECT_GT(p.Fraction(coins, [](Rgb c) { return c.r > 200 && c.g > 150 && c.b < 110; }), 0.03)
        << "the balance is not drawn in gold";
}

} // namespace
} // namespace window_test
