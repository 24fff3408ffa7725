// The mode, race and level pages drawn on their own, as the menu shows them for pages 3, 4 and 5:
// their buttons, locks, stars and figures are on screen and readable.

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "app/game.h"
#include "app/script.h"
#include "app/window_loop.h"
#include "engine/ui/ui_helpers.h"
#include "frontend/levelselection_new.h"
#include "frontend/mode_selection_handler.h"
#include "race/multiplayer_selection_page.h"
#include "state/prefs.h"
#include "support/fixture.h"
#include "ui_kit/ui_builder.h"
#include "window/window_fixture.h"

namespace window_test {
namespace {

// Builds a single menu page in a scene of its own, runs the game in an offscreen window until a
// screenshot is written, and judges the picture by the share of gold or white pixels inside named
// objects' rectangles. Shoot only prepares the game. A test then sets the saved values, starts the
// game, runs it and loads the picture from the path Shoot stored. The rectangles come from the
// engine, so the game must outlive the checks.
struct PageShot {
    std::string name;
    std::function<void(UiBuilder&, engine::GameObject*)> build;
};

class MenuPagesRenderTest : public OffscreenGlTest<> {
protected:
    /// A game that draws one page in a window and shoots it at `atSeconds`, playing `script` first.
    std::unique_ptr<app::Game> Shoot(const PageShot& shot, double atSeconds, const std::string& script = {}) {
        ResetProcessState();
        // The selection is reached through a static accessor, not through the game, so it is put
        // back to 0 before a new game is made.
        levelselectionNew::mee().ChooseLevel(0);
        app::Options options = testing_support::PlainGameOptions();
        options.headless = true;
        options.scene = "PageUnderTest";
        options.dataDir = (dir_.path() / "data").string();
        // The shot's name becomes a file name, so it must be valid as one.
        options.screenshot = (dir_.path() / (shot.name + ".png")).string();
        options.atSeconds = atSeconds;
        // The next call replaces this path, so a picture has to be loaded and kept before another
        // shot is prepared.
        path_ = options.screenshot;
        app::ScriptParseResult parsed;
        if (!script.empty()) {
            parsed = app::ParseScript(script);
        }
        auto game = std::make_unique<app::Game>(options, parsed);
        // The scene is built after this method has returned, when the caller's temporary shot may
        // be gone, so the lambda holds its own copy of the builder.
        auto build = shot.build;
        // The scene name must equal options.scene, and the scene must be registered before the
        // caller starts the game.
        game->engine().RegisterScene({"PageUnderTest", 90, [build](engine::Engine& e) {
                                          UiBuilder ui(e);
                                          build(ui, ui.Canvas("GameUI", 0));
                                      }});
        return game;
    }
    /// Keeps the picture where STEELRAIL_KEEP_SHOTS names a folder, as page-<name>.png.
    void Keep(const std::string& name) {
        // With the variable unset nothing is copied. The folder must already exist, since
        // copy_file throws when it cannot write there.
        if (const char* dir = std::getenv("STEELRAIL_KEEP_SHOTS")) {
            std::filesystem::copy_file(path_, std::filesystem::path(dir) / ("page-" + name + ".png"),
                                       std::filesystem::copy_options::overwrite_existing);
        }
    }
    std::string path_;
};

TEST_F(MenuPagesRenderTest, TheLevelGridShowsLocksStarsAndTheOpenLevel) {
    auto game = Shoot({"level",
                       [](UiBuilder& ui, engine::GameObject* p) {
                           BuildLevelSelectionPage(ui, p);
                       }},
                      1.0, "0.4 click Level2\n");
    // Set after Shoot, which resets the process state, and before Start. The click at 0.4 s opens
    // level 2, leaving 0.6 s before the picture at 1.0 s.
    prefs::SetInt(keys::UnloackedLevelsCount, 1);
    prefs::SetInt(keys::TotalLevelsToUnlock, 3);
    prefs::SetInt(keys::StarsGainedInEachLevel(1), 3);
    prefs::SetInt(keys::StarsGainedInEachLevel(2), 2);
    prefs::SetInt(keys::totalCoins, 12500);
    game->Start();
    ASSERT_EQ(app::RunWindowed(*game), 0);
    engine::Engine& e = game->engine();
    Picture p(path_);
    ASSERT_TRUE(p.Loaded());
    Keep("level");

    // The limits are shares of a rectangle's pixels: 0.2 asks for over a fifth in gold, while thin
    // digits and captions need only a percent or so.
    EXPECT_GT(p.Fraction(RectOf(e, "Level1Star3"), Gold), 0.2) << "level 1's third star is not drawn";
    EXPECT_LT(p.Fraction(RectOf(e, "Level2Empty2"), Gold), 0.05)
        << "level 2 shows a third star it has not earned";
    EXPECT_GT(p.Fraction(RectOf(e, "Level7Lock"), Gold), 0.08) << "level 7's lock is not drawn";
    EXPECT_GT(p.Fraction(RectOf(e, "Level7Number"), White), 0.015) << "a locked level hides its number";
    EXPECT_GT(p.Fraction(RectOf(e, "TEX_LEVEL_TITLE"), Gold), 0.03) << "the open level's title is not drawn";
    EXPECT_GT(p.Fraction(RectOf(e, "TEX_TIME"), White), 0.03) << "the time limit is not drawn";
    EXPECT_GT(p.Fraction(RectOf(e, "IMG_PREVIEW"), White), 0.02) << "the preview draws no track";
    EXPECT_GT(p.Fraction(RectOf(e, "playCaption"), White), 0.01) << "the play button has no label";
}

TEST_F(MenuPagesRenderTest, TheModeAndRacePagesShowTheirChoices) {
    const PageShot shots[] = {
        {"mode",
         [](UiBuilder& ui, engine::GameObject* p) {
             BuildModeSelectionPage(ui, p);
         }},
        {"race",
         [](UiBuilder& ui, engine::GameObject* p) {
             BuildRaceSelectionPage(ui, p);
         }},
    };
    // Row i lists the captions expected on shots[i], so both arrays must keep the same order.
    const char* labels[][3] = {{"BTN_LevelsCaption", "BTN_ENDLESSCaption", "BTN_MULTIPLAYERCaption"},
                               {"BTN_500Caption", "BTN_750Caption", "freecashCaption"}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(shots[i].name);
        // The game is local to the loop body, so the first one is destroyed before the second
        // Shoot resets the process state.
        auto game = Shoot(shots[i], 0.5, "0.2 key tab tap\n"); // the first key shows the focus
        prefs::SetInt(keys::totalCoins, 4250);
        game->Start();
        ASSERT_EQ(app::RunWindowed(*game), 0);
        engine::Engine& e = game->engine();
        Picture p(path_);
        ASSERT_TRUE(p.Loaded());
        Keep(shots[i].name);
        for (const char* label : labels[i]) {
            EXPECT_GT(p.Fraction(RectOf(e, label), White), 0.015) << label << " is not on screen";
        }
        EXPECT_GT(p.Fraction(RectOf(e, "TEX_COINS"), Gold), 0.03) << "the balance is not drawn in gold";
        // One horizontal and one vertical bar are sampled. A bar is nearly solid colour, hence a
        // far higher limit than for text.
        for (const char* bar : {"FocusRingTop", "FocusRingLeft"}) {
            EXPECT_GT(p.Fraction(RectOf(e, bar), Gold), 0.6) << bar << ": the focus ring is not drawn";
        }
    }
}

} // namespace
} // namespace window_test
