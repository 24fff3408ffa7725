// The driver's view of every train, photographed through the game's own drawing run: the line
// ahead must show through the cab's windscreen, not a panel of the body the eye sits in.
#include <algorithm>
#include <string>

#include "app/script.h"
#include "app/window_loop.h"
#include "engine/render/window.h"
#include "support/fixture.h"
#include "window_fixture.h"
#include "world/train_factory.h"

namespace window_test {
namespace {

class CabViewTest : public OffscreenGlTest<::testing::TestWithParam<int>> {};

TEST_P(CabViewTest, TheLineAheadShowsThroughTheWindscreen) {
    const int train = GetParam();
    ResetProcessState();
    app::Options options = testing_support::PlainGameOptions();
    options.headless = true;
    options.scene = "Game_levels";
    options.level = 1;
    options.train = train;
    options.dataDir = (dir_.path() / "data").string();
    options.screenshot = (dir_.path() / ("cab-" + std::to_string(train) + ".png")).string();
    options.atSeconds = 6.0;
    // The camera button after the opening views: the first press gives the driver's view.
    app::Game game(options, app::ParseScript("4 click CameraButton\n"));
    game.Start();
    ASSERT_EQ(app::RunWindowed(game), 0);
    ASSERT_EQ(GlobalVariables::mCameraMode, e_CAMERA_MODE::DriverView);
    Picture p(options.screenshot);
    ASSERT_TRUE(p.Loaded());

    // The driver looks level along the line, so the horizon crosses the middle of the picture.
    // Sky above it, under the windscreen's top rail, between the HUD panels.
    EXPECT_GT(p.Fraction({560, 260, 160, 60}, SkyBlue), 0.9) << "train " << train;
    // Below the horizon the ground and the track: no sky, and not one flat colour.
    const engine::Rect ground{560, 385, 160, 40};
    EXPECT_LT(p.Fraction(ground, SkyBlue), 0.05) << "train " << train;
    int darkest = 1000;
    int brightest = 0;
    for (int y = static_cast<int>(ground.y); y < static_cast<int>(ground.y + ground.height); ++y) {
        for (int x = static_cast<int>(ground.x); x < static_cast<int>(ground.x + ground.width); ++x) {
            darkest = std::min(darkest, p.At(x, y).Sum());
            brightest = std::max(brightest, p.At(x, y).Sum());
        }
    }
    EXPECT_GT(brightest - darkest, 90) << "train " << train << ": a flat panel fills the lower middle";
    // Fields beside the line (the steam driver looks past the boiler, so one side is enough).
    const auto grass = [](Rgb c) {
        return c.g > c.r + 10 && c.g > c.b + 25;
    };
    EXPECT_GT(std::max(p.Fraction({440, 385, 160, 40}, grass), p.Fraction({690, 385, 140, 40}, grass)), 0.3)
        << "train " << train;
}

INSTANTIATE_TEST_SUITE_P(EveryTrain, CabViewTest,
                         ::testing::Range(0, static_cast<int>(TrainFactory::Models().size())),
                         [](const ::testing::TestParamInfo<int>& shot) {
                             return "Train" + std::to_string(shot.param);
                         });

} // namespace
} // namespace window_test
