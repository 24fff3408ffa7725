// The pause popup's entry as the player sees it in the window: its buttons come up from below
// one after another and settle; the exit popup has settled by the time it freezes the game.
#include <string>

#include "app/script.h"
#include "app/window_loop.h"
#include "support/fixture.h"
#include "window/window_fixture.h"

namespace window_test {
namespace {

bool Green(Rgb c) {
    return c.g > c.r + 50 && c.g > c.b + 40;
}
bool Gold(Rgb c) {
    return c.r > 200 && c.g > 160 && c.b < 120;
}

class PopupRenderTest : public OffscreenGlTest<> {
protected:
    /// Plays level 1 with `script`, takes a screenshot at `at` and keeps the game for a look at
    /// where its elements rest.
    std::unique_ptr<app::Game> Run(const std::string& script, double at, const std::string& file) {
        ResetProcessState();
        app::Options options = testing_support::PlainGameOptions();
        options.headless = true;
        options.scene = "Game_levels";
        options.level = 1;
        options.dataDir = (dir_.path() / "data").string();
        options.screenshot = (dir_.path() / file).string();
        options.atSeconds = at;
        options.seconds = at + 0.1;
        auto game = std::make_unique<app::Game>(options, app::ParseScript(script));
        game->Start();
        EXPECT_EQ(app::RunWindowed(*game), 0);
        return game;
    }
    std::string Shot(const std::string& file) const { return (dir_.path() / file).string(); }
};

/// The upper half of a control's resting rect, clear of its rounded corners and its caption.
engine::Rect UpperHalf(const engine::Rect& r) {
    return {r.x + 16, r.y + 4, r.width - 32, r.height * 0.25f};
}

TEST_F(PopupRenderTest, PauseButtonsEnterFromBelowAndRestWhereTheLayoutPutsThem) {
    const std::string script = "5 click PauseButton\n";
    Run(script, 5.1, "mid.png"); // one game at a time: the engine is a process-wide current
    auto rest = Run(script, 6.5, "rest.png");
    Picture during(Shot("mid.png"));
    Picture after(Shot("rest.png"));
    ASSERT_TRUE(during.Loaded());
    ASSERT_TRUE(after.Loaded());
    engine::Engine& e = rest->engine();
    const engine::Rect resume = RectOf(e, "PauseResume");
    EXPECT_GT(after.Fraction(UpperHalf(resume), Green), 0.9) << "at rest Resume fills its place";
    EXPECT_LT(during.Fraction(UpperHalf(resume), Green), 0.5) << "mid-entry it is still below its place";
    const engine::Rect below{resume.x + 16, resume.y + resume.height + 4, resume.width - 32, 8};
    EXPECT_GT(during.Fraction(below, Green), 0.5) << "on its way up from below";
    EXPECT_LT(after.Fraction(below, Green), 0.05);
    const engine::Rect title = RectOf(e, "PausePopUpTitle");
    const engine::Rect titleMiddle{title.x, title.y + title.height * 0.3f, title.width, title.height * 0.4f};
    EXPECT_GT(after.Fraction(titleMiddle, Gold), 0.02) << "the title has faded in";
    EXPECT_LT(during.Fraction(titleMiddle, Gold), after.Fraction(titleMiddle, Gold) * 0.5);
}

TEST_F(PopupRenderTest, TheExitPopupHasEnteredWhenItFreezesTheGame) {
    // The back key while driving opens the exit popup and freezes the game 0.5 s later; an entry
    // still running then would halt half-way, so the popup's entries are timed to end before it.
    auto game = Run("5 back\n", 6.5, "exit.png");
    ASSERT_EQ(game->engine().clock().timeScale, 0.0f);
    Picture p(Shot("exit.png"));
    ASSERT_TRUE(p.Loaded());
    EXPECT_GT(p.Fraction(UpperHalf(RectOf(game->engine(), "ExitPlayOn")), Green), 0.9);
    const engine::Rect title = RectOf(game->engine(), "ExitCanvasTitle");
    EXPECT_GT(p.Fraction({title.x, title.y + title.height * 0.3f, title.width, title.height * 0.4f}, Gold),
              0.02);
}

} // namespace
} // namespace window_test
