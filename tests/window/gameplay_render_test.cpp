// What a player sees of the gameplay scene, read back from screenshots taken through the game's
// own drawing run (a hidden offscreen window, the path of `--headless --screenshot`).
#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/script.h"
#include "app/window_loop.h"
#include "engine/render/window.h"
#include "engine/ui/text.h"
#include "support/fixture.h"
#include "window_fixture.h"

namespace window_test {
namespace {

bool Grass(Rgb c) {
    return c.g > c.r + 10 && c.g > c.b + 25;
}
/// Text on the dark panels: white digits, or red ones over the limit.
bool Ink(Rgb c) {
    return std::max({c.r, c.g, c.b}) > 170;
}

struct Shot {
    std::string path;
    std::string speedText;
    engine::Rect speedText_rect;
    engine::Rect speedometer;
    engine::Rect throttle;
    nlohmann::json state;
    int status = -1;
};

/// Runs campaign level 1 to `seconds` with `script` and photographs that frame.
Shot Photograph(const testing_support::TempDir& dir, const std::string& name, double seconds,
                const std::string& script = "") {
    ResetProcessState();
    app::Options options = testing_support::PlainGameOptions();
    options.headless = true;
    options.scene = "Game_levels";
    options.level = 1;
    options.dataDir = (dir.path() / (name + "-data")).string();
    options.screenshot = (dir.path() / (name + ".png")).string();
    options.atSeconds = seconds;
    Shot shot;
    shot.path = options.screenshot;
    app::Game game(options, app::ParseScript(script));
    game.Start();
    shot.status = app::RunWindowed(game);
    engine::Engine& e = game.engine();
    if (engine::GameObject* o = e.Find("SpeedText")) {
        shot.speedText = o->GetComponent<engine::Text>()->text;
    }
    shot.speedText_rect = RectOf(e, "SpeedText");
    shot.speedometer = RectOf(e, "Speedometer");
    shot.throttle = RectOf(e, "Accelerometer");
    shot.state = game.StateJson();
    return shot;
}

/// Left and right ends of the text pixels inside `r`, above the bottom `skip` rows (where the
/// rect overlaps the caption under it) and clear of the panel's rounded corners at the sides.
std::array<int, 2> InkExtent(const Picture& p, const engine::Rect& r, float skip) {
    constexpr int kCorner = 26;
    std::array<int, 2> extent{100000, -1};
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height - skip); ++y) {
        for (int x = static_cast<int>(r.x) + kCorner; x < static_cast<int>(r.x + r.width) - kCorner; ++x) {
            if (Ink(p.At(x, y))) {
                extent[0] = std::min(extent[0], x);
                extent[1] = std::max(extent[1], x);
            }
        }
    }
    return extent;
}

class GameplayRenderTest : public OffscreenGlTest<> {};

TEST_F(GameplayRenderTest, SkyTrackGroundAndHudAreWhereAPlayerLooks) {
    const Shot shot = Photograph(dir_, "standing", 6.0);
    ASSERT_EQ(shot.status, 0);
    Picture p(shot.path);
    ASSERT_TRUE(p.Loaded());
    ASSERT_EQ(p.Width(), 1280);
    ASSERT_EQ(p.Height(), 720);

    // A sky gradient above: blue at the top, paler towards the horizon.
    const Rgb top = p.At(820, 3);
    // The chase view looks down on the train, so the horizon sits high: the paler sky is just above it.
    const Rgb lower = p.At(820, 120);
    EXPECT_TRUE(SkyBlue(top)) << top;
    EXPECT_TRUE(SkyBlue(lower)) << lower;
    EXPECT_GT((top.b - top.r) - (lower.b - lower.r), 15) << top << " vs " << lower;

    // Fields beside the line, and the train and track (neither sky nor grass) in the lower middle.
    // The train runs in from the lower left (the view is turned a little off its axis).
    EXPECT_GT(p.Fraction({860, 300, 160, 120}, Grass), 0.8);
    EXPECT_GT(p.Fraction({620, 300, 60, 120}, [](Rgb c) { return !SkyBlue(c) && !Grass(c); }), 0.6);

    // The speedometer panel darkens the sky it lies on; just above it the sky shows.
    const engine::Rect panel = shot.speedometer;
    EXPECT_GT(
        p.Fraction({panel.x + 4, panel.y + 20, 20, panel.height - 40}, [](Rgb c) { return c.Sum() < 300; }),
        0.9);
    EXPECT_TRUE(SkyBlue(p.At(static_cast<int>(panel.x + 10), static_cast<int>(panel.y - 8))));

    // The throttle at zero: its middle shows the empty track, not the fill.
    const glm::vec2 mid = shot.throttle.Center();
    EXPECT_FALSE(Grass(p.At(static_cast<int>(mid.x), static_cast<int>(mid.y))));
    EXPECT_EQ(shot.speedText, "0");
}

TEST_F(GameplayRenderTest, SpeedometerDrawsTheSpeedTheTrainReached) {
    const Shot standing = Photograph(dir_, "standing", 6.0);
    const Shot driving = Photograph(dir_, "driving", 25.0, "4 slider Accelerometer 1\n");
    ASSERT_EQ(standing.status, 0);
    ASSERT_EQ(driving.status, 0);
    Picture a(standing.path);
    Picture b(driving.path);
    ASSERT_TRUE(a.Loaded() && b.Loaded());

    ASSERT_EQ(standing.speedText, "0");
    ASSERT_GE(driving.speedText.size(), 2u) << "the train should be doing at least 10 by now";
    EXPECT_EQ(driving.state["speed"].get<int>(), std::stoi(driving.speedText));

    // The digits drawn in the SpeedText rect: one centred digit, then two, about twice as wide.
    const auto one = InkExtent(a, standing.speedText_rect, 20.0f);
    const auto two = InkExtent(b, driving.speedText_rect, 20.0f);
    ASSERT_GE(one[1], one[0]) << "no digit drawn";
    ASSERT_GE(two[1], two[0]) << "no digits drawn";
    const int oneWidth = one[1] - one[0];
    const int twoWidth = two[1] - two[0];
    EXPECT_GT(twoWidth, oneWidth * 3 / 2);
    EXPECT_NEAR((one[0] + one[1]) * 0.5, standing.speedText_rect.Center().x, 6.0);
    EXPECT_NEAR((two[0] + two[1]) * 0.5, driving.speedText_rect.Center().x, 6.0);

    // Full throttle fills the power slider.
    const glm::vec2 mid = driving.throttle.Center();
    EXPECT_TRUE(Grass(b.At(static_cast<int>(mid.x), static_cast<int>(mid.y))))
        << b.At(static_cast<int>(mid.x), static_cast<int>(mid.y));
}

/// Runs the game binary and returns the last line it printed.
std::string RunBinary(const std::string& args) {
    const std::string command = std::string("env -u DISPLAY -u WAYLAND_DISPLAY ") + STEELRAIL_BINARY + " " +
                                testing_support::kPlainWindowFlags + " " + args + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return {};
    }
    std::string last;
    char buffer[8192];
    while (fgets(buffer, sizeof buffer, pipe)) {
        last = buffer;
    }
    pclose(pipe);
    return last;
}

TEST_F(GameplayRenderTest, HeadlessScreenshotFlagWritesThePictureAndReportsDrawFigures) {
    const std::string png = (dir_.path() / "cli.png").string();
    const std::string data = "--data-dir " + (dir_.path() / "cli-data").string();
    const std::string line = RunBinary("--headless --scene Game_levels --level 1 --screenshot " + png +
                                       " --at-seconds 2 --report json " + data);
    const auto report = nlohmann::json::parse(line, nullptr, false);
    ASSERT_FALSE(report.is_discarded()) << line;
    Picture p(png);
    ASSERT_TRUE(p.Loaded());
    EXPECT_EQ(p.Width(), 1280);
    EXPECT_EQ(report["frames"].get<long long>(), 120); // stopped right after the picture
    EXPECT_EQ(report["frames_drawn"].get<long long>(), 1);
    for (const char* key : {"render_fps", "frame_ms_p50", "frame_ms_p99", "draw_ms_mean"}) {
        ASSERT_TRUE(report.contains(key)) << key;
        EXPECT_GT(report[key].get<double>(), 0.0) << key;
    }

    // Without a screenshot a headless run draws nothing and reports no draw figures.
    const auto plain =
        nlohmann::json::parse(RunBinary("--headless --frames 30 --report json " + data), nullptr, false);
    ASSERT_FALSE(plain.is_discarded());
    EXPECT_EQ(plain["frames"].get<long long>(), 30);
    EXPECT_FALSE(plain.contains("render_fps"));

    // A picture asked for after the run's end is an error, not a silent success.
    const std::string late = (dir_.path() / "late.png").string();
    const std::string command = std::string("env -u DISPLAY ASAN_OPTIONS=detect_leaks=0 ") +
                                STEELRAIL_BINARY + " --headless --seconds 1 --screenshot " + late +
                                " --at-seconds 3 " + data + " >/dev/null 2>&1";
    EXPECT_NE(std::system(command.c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(late));
}

TEST_F(GameplayRenderTest, TheWindowSizeFlagSetsTheFirstWindowsSize) {
    for (const auto& [size, width, height] :
         {std::tuple{"800x600", 800, 600}, std::tuple{"720x1280", 720, 1280}}) {
        SCOPED_TRACE(size);
        const std::string png = (dir_.path() / (std::string(size) + ".png")).string();
        RunBinary(std::string("--headless --scene GameUI --window-size ") + size + " --screenshot " + png +
                  " --at-seconds 1 --data-dir " + (dir_.path() / "size-data").string());
        Picture p(png);
        ASSERT_TRUE(p.Loaded());
        EXPECT_EQ(p.Width(), width);
        EXPECT_EQ(p.Height(), height);
    }
}

TEST_F(GameplayRenderTest, FrameTraceHasOneRowPerDrawnFrameWithTheReportedFrameTimes) {
    const std::string trace = (dir_.path() / "frames.csv").string();
    const std::string data = "--data-dir " + (dir_.path() / "trace-data").string();
    const auto report = nlohmann::json::parse(
        RunBinary("--scene Game_levels --level 1 --frames 24 --max-fps 0 --report json --trace-frames " +
                  trace + " " + data),
        nullptr, false);
    ASSERT_FALSE(report.is_discarded());
    const long long drawn = report["frames_drawn"].get<long long>();
    ASSERT_GT(drawn, 0);

    std::ifstream in(trace);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line,
              "frame,sim_s,wall_ms,frame_ms,sim_ms,submit_ms,fence_wait_ms,swap_ms,instances,draw_calls,"
              "triangles,uploads,ui_quads,scene");
    std::vector<double> frameMs;
    int uploads = 0;
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::stringstream row(line);
        for (std::string cell; std::getline(row, cell, ',');) {
            cells.push_back(cell);
        }
        ASSERT_EQ(cells.size(), 14u) << line;
        EXPECT_EQ(std::stoll(cells[0]), static_cast<long long>(frameMs.size())) << line;
        for (size_t i = 1; i < 13; ++i) {
            EXPECT_GE(std::stod(cells[i]), 0.0) << "column " << i << ": " << line;
        }
        EXPECT_GT(std::stoi(cells[8]), 0) << "the level shows meshes: " << line;
        EXPECT_GE(std::stoi(cells[10]), std::stoi(cells[8])) << "every mesh drawn has triangles: " << line;
        uploads += std::stoi(cells[11]);
        EXPECT_EQ(cells[13], "Game_levels");
        frameMs.push_back(std::stod(cells[3]));
    }
    // The rows hold the very frame times the report takes its percentiles from, one per drawn frame.
    ASSERT_EQ(static_cast<long long>(frameMs.size()), drawn);
    EXPECT_GT(uploads, 0) << "the first frames upload the level's meshes";
    std::sort(frameMs.begin(), frameMs.end());
    EXPECT_NEAR(frameMs[frameMs.size() / 2], report["frame_ms_p50"].get<double>(), 1e-3);
    EXPECT_NEAR(frameMs[std::min(frameMs.size() - 1, frameMs.size() * 99 / 100)],
                report["frame_ms_p99"].get<double>(), 1e-3);

    // A trace that cannot be written fails the run.
    const std::string command =
        std::string("env -u DISPLAY -u WAYLAND_DISPLAY ASAN_OPTIONS=detect_leaks=0 ") + STEELRAIL_BINARY +
        " --frames 2 --max-fps 0 --trace-frames " + (dir_.path() / "no-such-dir" / "frames.csv").string() +
        " " + data + " >/dev/null 2>&1";
    EXPECT_NE(std::system(command.c_str()), 0);
}

} // namespace
} // namespace window_test
