// The end of a crashed run as the player sees it in the window: after giving up, the
// level-failed popup alone, and its Retry starts the level again.
#include "app/script.h"
#include "app/window_loop.h"
#include "engine/render/window.h"
#include "run/game_play_manager.h"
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

class CrashFlowRenderTest : public OffscreenGlTest<> {};

TEST_F(CrashFlowRenderTest, AfterGivingUpOnlyTheFailedPopupShowsAndItsRetryRestarts) {
    ResetProcessState();
    app::Options options;
    options.headless = true;
    options.scene = "Game_levels";
    // Level 3 at full power runs into the wagon standing on its line within 40 s.
    options.level = 3;
    options.dataDir = (dir_.path() / "data").string();
    options.screenshot = (dir_.path() / "failed.png").string();
    options.atSeconds = 42.0;
    options.seconds = 44.0;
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
    ResetProcessState();
    app::Options options;
    options.headless = true;
    options.scene = "Game_levels";
    options.level = 3;
    options.dataDir = (dir_.path() / "data").string();
    options.screenshot = (dir_.path() / "crash.png").string();
    // The crash comes at about 39.4 s; the popup has entered by 40.2 s and its ring is still full.
    options.atSeconds = 40.2;
    options.seconds = 41.0;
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
