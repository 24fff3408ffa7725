// The first level in the game's own drawing run: a driver who runs past the platform reads why
// on screen.
#include <algorithm>
#include <string>

#include "app/script.h"
#include "app/window_loop.h"
#include "engine/render/window.h"
#include "engine/ui/text.h"
#include "run/game_play_manager.h"
#include "support/fixture.h"
#include "window_fixture.h"
#include "world/station_overrun_watch.h"

namespace window_test {
namespace {

// Full power from the start and never a touch of the brake.
constexpr const char* kRunThrough = "1 slider Accelerometer 1\n";

bool MessageRed(Rgb c) {
    return c.r > 180 && c.g < 80 && c.b < 80;
}

app::Options LevelOne(const testing_support::TempDir& dir, const std::string& name) {
    app::Options options = testing_support::PlainGameOptions();
    options.headless = true;
    options.scene = "Game_levels";
    options.level = 1;
    options.dataDir = (dir.path() / (name + "-data")).string();
    return options;
}

class FirstLevelRenderTest : public OffscreenGlTest<> {};

TEST_F(FirstLevelRenderTest, RunningPastThePlatformPutsTheRedMessageOnScreen) {
    // A run without drawing finds the moment the message comes up; the drawn run is the same run
    // frame for frame, photographed just after it.
    double saidAt = -1.0;
    {
        ResetProcessState();
        app::Game probe(LevelOne(dir_, "probe"), app::ParseScript(kRunThrough));
        probe.Start();
        while (probe.simSeconds() < 120.0 && saidAt < 0.0) {
            probe.Step();
            if (GamePlayManager* gpm = GamePlayManager::Instance()) {
                const auto& said = gpm->recentMessages();
                if (std::find(said.begin(), said.end(), StationOverrunWatch::kMessage) != said.end()) {
                    saidAt = probe.simSeconds();
                }
            }
        }
    }
    ASSERT_GT(saidAt, 0.0) << "the train never ran past the platform";

    ResetProcessState();
    app::Options options = LevelOne(dir_, "shot");
    options.screenshot = (dir_.path() / "overrun.png").string();
    options.atSeconds = saidAt + 0.25;
    app::Game game(options, app::ParseScript(kRunThrough));
    game.Start();
    ASSERT_EQ(app::RunWindowed(game), 0);
    engine::Engine& e = game.engine();
    ASSERT_EQ(e.Find("WarningText")->GetComponent<engine::Text>()->text, StationOverrunWatch::kMessage);
    const engine::Rect text = RectOf(e, "WarningText");

    Picture p(options.screenshot);
    ASSERT_TRUE(p.Loaded());
    // The words fill a good part of their line; the same line a little lower holds none of it.
    EXPECT_GT(p.Fraction(text, MessageRed), 0.04);
    EXPECT_LT(p.Fraction({text.x, text.y + 2.0f * text.height, text.width, text.height}, MessageRed), 0.01);
}

} // namespace
} // namespace window_test
