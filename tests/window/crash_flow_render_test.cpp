// The end of a crashed run as the player sees it in the window: after giving up, the
// level-failed popup alone, and its Retry starts the level again.
#include "app/script.h"
#include "app/window_loop.h"
#include "engine/render/window.h"
#include "run/game_play_manager.h"
#include "support/fixture.h"
#include "window_fixture.h"

namespace window_test {
namespace {

bool Green(Rgb c) {
    return c.g > c.r + 50 && c.g > c.b + 40;
}
bool Red(Rgb c) {
    return c.r > c.g + 80 && c.r > c.b + 80;
}

/// The middle of a control, clear of its rounded corners and its label.
engine::Rect Inner(const engine::Rect& r) {
    return {r.x + 12, r.y + 6, 24, r.height - 12};
}

class CrashFlowRenderTest : public OffscreenGlTest<> {
protected:
    /// Level 3 at full power, which runs into the wagon standing on its line at about 39.4 s,
    /// photographed at `atSeconds` into `shot`.
    app::Options CrashRun(const std::string& shot, double atSeconds, double seconds) {
        ResetProcessState();
        app::Options options = testing_support::PlainGameOptions();
        options.headless = true;
        options.scene = "Game_levels";
        options.level = 3;
        options.dataDir = (dir_.path() / "data").string();
        options.screenshot = (dir_.path() / shot).string();
        options.atSeconds = atSeconds;
        options.seconds = seconds;
        return options;
    }
};

TEST_F(CrashFlowRenderTest, AfterGivingUpOnlyTheFailedPopupShowsAndItsRetryRestarts) {
    const app::Options options = CrashRun("failed.png", 42.0, 44.0);
    app::Game game(options, app::ParseScript("5 slider Accelerometer 1\n"
                                             "40 click CrashClose\n"
                                             "42.5 click LF_Retry\n"));
    game.Start();
    ASSERT_EQ(app::RunWindowed(game), 0);
    EXPECT_EQ(GlobalVariables::mGameState, eGAME_STATE::InitialDelay)
        << "Retry on the failed popup starts the level's opening views again";
    ASSERT_NE(GamePlayManager::Instance(), nullptr);
    EXPECT_FALSE(GamePlayManager::Instance()->levelCrashed);

    Picture p(options.screenshot);
    ASSERT_TRUE(p.Loaded());
    engine::Engine& e = game.engine();
    // Retry restarted the level, so this popup is a fresh one waiting to enter: where it rests.
    EXPECT_GT(p.Fraction(Inner(RestingRectOf(e, "LF_Retry")), Green), 0.8) << "the failed popup's Retry";
    // Where the crash popup's give-up button and countdown ring were, nothing of them is left.
    EXPECT_LT(p.Fraction(Inner(RestingRectOf(e, "CrashClose")), Red), 0.05);
    const engine::Rect ring = RectOf(e, "CountdownRing");
    EXPECT_LT(p.Fraction({ring.x + 20, ring.y + 20, ring.width - 40, ring.height - 40}, Gold), 0.05);
}

TEST_F(CrashFlowRenderTest, TheCountdownsWordsStandOnADarkCoreNotOnTheGoldRing) {
    // The popup has entered by 40.2 s and its ring is still full.
    const app::Options options = CrashRun("crash.png", 40.2, 41.0);
    app::Game game(options, app::ParseScript("5 slider Accelerometer 1\n"));
    game.Start();
    ASSERT_EQ(app::RunWindowed(game), 0);
    ASSERT_NE(GamePlayManager::Instance(), nullptr);
    ASSERT_TRUE(GamePlayManager::Instance()->levelCrashed);
    Picture p(options.screenshot);
    ASSERT_TRUE(p.Loaded());
    engine::Engine& e = game.engine();
    const engine::Rect ring = RectOf(e, "CountdownRing");
    const engine::Rect words = RectOf(e, "CrashHint");
    EXPECT_GT(p.Fraction({ring.x, ring.y, ring.width, 12}, Gold), 0.1) << "the ring is drawn";
    // Behind the white words the shape is dark: little gold, some white.
    EXPECT_LT(p.Fraction(words, Gold), 0.05);
    EXPECT_GT(p.Fraction(words, [](Rgb c) { return c.r > 200 && c.g > 200 && c.b > 200; }), 0.02);
}

} // namespace
} // namespace window_test
