// A crash played through the game binary as a player would: full power into the wreck on the
// line, give up, and the level-failed popup alone is left, whose Retry starts the level again.
#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/fixture.h"

namespace {

std::vector<nlohmann::json> StateLines(const std::string& args) {
    const std::string command =
        std::string(STEELRAIL_BINARY) + " " + testing_support::kPlainGameFlags + " " + args + " 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string out;
    if (pipe) {
        std::array<char, 4096> buffer{};
        while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe.get())) {
            out.append(buffer.data(), n);
        }
    }
    std::vector<nlohmann::json> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(nlohmann::json::parse(line, nullptr, false));
    }
    return lines;
}

TEST(CrashScriptTest, GivingUpEndsOnTheFailedPopupAloneAndItsRetryRestartsTheLevel) {
    testing_support::TempDir dir;
    const std::string script = (dir.path() / "crash.txt").string();
    // Level 3 at full power runs into the wagon standing on its line within 40 s.
    std::ofstream(script) << "5 slider Accelerometer 1\n"
                             "40 state\n"
                             "40 click CrashClose\n"
                             "41.5 state\n"
                             "42 click LF_Retry\n"
                             "42.5 state\n"
                             "48 state\n"
                             "48 quit\n";
    const auto lines = StateLines("--headless --scene Game_levels --level 3 --seconds 60 --data-dir " +
                                  dir.path().string() + " --script " + script);
    ASSERT_EQ(lines.size(), 4u);
    const auto popups = [&](int i) {
        return lines[static_cast<std::size_t>(i)].value("popups", nlohmann::json()).dump();
    };
    EXPECT_EQ(popups(0), R"(["LevelCrashed"])") << "the scripted run never crashed: " << lines[0].dump();
    EXPECT_EQ(lines[1]["game_state"], "LevelFailed");
    EXPECT_EQ(popups(1), R"(["LevelFailed"])");
    EXPECT_EQ(lines[2]["game_state"], "InitialDelay") << "Retry starts the level's opening views again";
    EXPECT_EQ(lines[2]["km"], 0.0);
    EXPECT_EQ(popups(2), "[]");
    EXPECT_EQ(lines[3]["game_state"], "GamePlay");
    EXPECT_EQ(lines[3]["speed"], 0) << "a fresh train, standing";
}

} // namespace
