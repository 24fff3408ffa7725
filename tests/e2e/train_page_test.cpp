// The train page as a player meets it: the game binary on a saved progress with coins to spend,
// driven by a script of clicks, and the saved progress read back as `--settings` prints it.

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
#include "world/train_factory.h"

namespace {

std::string RunGame(const std::string& args) {
    const std::string command = std::string(STEELRAIL_BINARY) + " " + args + " 2>/dev/null";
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

} // namespace
