// The train page as a player meets it: the game binary on a saved progress with coins to spend,
// driven by a script of clicks, and the saved progress read back as `--settings` prints it.

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/settings/settings_store.h"
#include "frontend/train_selection_handler.h"
#include "state/prefs.h"
#include "support/fixture.h"
#include "window/window_fixture.h"
#include "world/train_factory.h"

namespace {

std::string RunGame(const std::string& args) {
    // No desktop window even where one could open: SDL draws offscreen then.
    const std::string command = std::string("env -u DISPLAY -u WAYLAND_DISPLAY ") + STEELRAIL_BINARY + " " +
                                testing_support::kPlainWindowFlags + " " + args + " 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string out;
    if (!pipe) {
        return out;
    }
    std::array<char, 4096> buffer{};
    while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe.get())) {
        out.append(buffer.data(), n);
    }
    EXPECT_EQ(pclose(pipe.release()), 0) << command;
    return out;
}

/// The value `--settings` prints for `key`, or "" when it prints none.
std::string SettingOf(const std::string& settings, const std::string& key) {
    std::istringstream lines(settings);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(key + "\t", 0) == 0) {
            return line.substr(line.rfind('\t') + 1);
        }
    }
    return "";
}

TEST(TrainPageRunTest, ClickingRightAndBuyOwnsTrainOneAndTakesItsPrice) {
    testing_support::TempDir dir;
    const TrainModel& train = TrainFactory::Models().at(1);
    const int coins = train.price + 250;
    {
        // A player who has saved up, and who has watched the videos this train asks for, so it
        // is on offer for coins.
        auto store = engine::SettingsStore::Open(dir.path());
        store->SetInt(keys::totalCoins, coins);
        store->SetInt(keys::WatchVideo(1), train.videos);
    }
    const std::string script = (dir.path() / "buy.txt").string();
    std::ofstream(script) << "1.5 click BTN_RIGHT_ARROW\n"
                             "2.5 click BTN_BUY\n"
                             "3.5 state\n"
                             "4 quit\n";
    const std::string out = RunGame("--headless --scene TrainSelectionPage --seconds 10 --data-dir " +
                                    dir.path().string() + " --script " + script);
    const nlohmann::json state = nlohmann::json::parse(out.substr(0, out.find('\n')), nullptr, false);
    ASSERT_FALSE(state.is_discarded()) << out;
    EXPECT_EQ(state.value("scene", ""), "TrainSelectionPage");
    EXPECT_EQ(state.value("train_shown", -1), 1);
    EXPECT_EQ(state.value("trains_owned", nlohmann::json()), nlohmann::json::parse("[0, 1]"));

    const std::string settings = RunGame("--settings --data-dir " + dir.path().string());
    EXPECT_EQ(SettingOf(settings, "TRAINS").substr(0, 4), "1#1#") << settings;
    EXPECT_EQ(SettingOf(settings, "totalCoins"), std::to_string(coins - train.price)) << settings;
}

/// Clicks faster than a purchase finishes, and more videos than the train asks for: whatever the
/// player does, the train is paid for once, as `--settings` shows afterwards.
TEST(TrainPageRunTest, RepeatedBuyAndWatchClicksPayForTheTrainOnce) {
    const TrainModel& train = TrainFactory::Models().at(1);
    ASSERT_GE(train.videos, 1);
    const struct {
        const char* what;
        int watched; ///< videos already counted toward the train
        std::string clicks;
    } cases[] = {
        {"two buy clicks 0.1 s apart", train.videos, "2.5 click BTN_BUY\n2.6 click BTN_BUY\n"},
        {"more watch clicks than videos", 0,
         [&] {
             std::string clicks;
             for (int i = 0; i < train.videos + 3; ++i) {
                 // A video covers the page for its 5 s: the next press comes once it has closed.
                 clicks += std::to_string(2.5 + 6.0 * i) + " click BTN_WATCH\n";
             }
             return clicks;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TempDir dir;
        const int coins = 3 * train.price;
        {
            auto store = engine::SettingsStore::Open(dir.path());
            store->SetInt(keys::totalCoins, coins);
            store->SetInt(keys::WatchVideo(1), c.watched);
        }
        const std::string script = (dir.path() / "clicks.txt").string();
        std::ofstream(script) << "1.5 click BTN_RIGHT_ARROW\n" << c.clicks << "40 quit\n";
        RunGame("--headless --scene TrainSelectionPage --seconds 60 --data-dir " + dir.path().string() +
                " --script " + script);
        const std::string settings = RunGame("--settings --data-dir " + dir.path().string());
        EXPECT_EQ(SettingOf(settings, "TRAINS").substr(0, 4), "1#1#") << settings;
        EXPECT_EQ(SettingOf(settings, "totalCoins"), std::to_string(coins - train.price)) << settings;
        EXPECT_EQ(SettingOf(settings, "WatchVideo_1"), std::to_string(std::max(c.watched, train.videos)));
    }
}

// Drawn in a real (offscreen) window: the model turns on its turntable while the page's
// interface around it stands still.
TEST(TrainPageRunTest, TheTrainTurnsOnItsTurntableUnderAStillInterface) {
    testing_support::TempDir dir;
    const auto shot = [&](const char* name, const char* seconds) {
        const std::string png = (dir.path() / name).string();
        RunGame("--scene TrainSelectionPage --screenshot " + png + " --at-seconds " + seconds +
                " --data-dir " + (dir.path() / "data").string());
        return png;
    };
    window_test::Picture early(shot("early.png", "2"));
    window_test::Picture late(shot("late.png", "5"));
    ASSERT_TRUE(early.Loaded() && late.Loaded());
    ASSERT_EQ(early.Width(), late.Width());
    const double sx = early.Width() / 1280.0, sy = early.Height() / 720.0;
    const auto changed = [&](engine::Rect r) {
        const engine::Rect px{r.x * static_cast<float>(sx), r.y * static_cast<float>(sy),
                              r.width * static_cast<float>(sx), r.height * static_cast<float>(sy)};
        int moved = 0, total = 0;
        for (int y = static_cast<int>(px.y); y < static_cast<int>(px.y + px.height); y += 2) {
            for (int x = static_cast<int>(px.x); x < static_cast<int>(px.x + px.width); x += 2) {
                moved += window_test::Distance(early.At(x, y), late.At(x, y)) > 30 ? 1 : 0;
                ++total;
            }
        }
        return static_cast<double>(moved) / total;
    };
    EXPECT_GT(changed({340.0f, 200.0f, 600.0f, 300.0f}), 0.05) << "the train turns (30 degrees in 3 s)";
    EXPECT_LT(changed({440.0f, 20.0f, 400.0f, 60.0f}), 0.01) << "the title stands still";
    // The figures panel lets a little of the turning scene through; its text must not move.
    EXPECT_LT(changed({20.0f, 540.0f, 600.0f, 160.0f}), 0.01) << "so do the train's figures";
}

} // namespace
