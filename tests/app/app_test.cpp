/*
 * Tests the run-script parser in process, then the built game binary from outside through a shell
 * pipe. The parser tests hand script text to app::ParseScript and compare the accepted actions and
 * the error messages with their line numbers. The binary tests give each run a temporary data
 * folder, often with a script written into it, and judge the run by its exit status and standard
 * output. Runs that share a folder share what is stored there, which is how a --settings run can
 * print what an earlier headless run left.
 */
#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/script.h"
#include "support/fixture.h"

namespace {

struct ScriptCase {
    const char* text;
    // Counts the accepted lines even when others fail: "2 quit\nx quit\n" gives one action and one
    // error. Blank and comment lines count as neither.
    size_t actions;
    const char* firstError; // substring of the first error, or "" when there is none
};

class ScriptParseTest : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(ScriptParseTest, AcceptsGoodLinesAndNamesTheBadOnes) {
    const ScriptCase c = GetParam();
    const app::ScriptParseResult r = app::ParseScript(c.text);
    EXPECT_EQ(r.actions.size(), c.actions);
    if (*c.firstError) {
        // Has to stop the test here, because front() on an empty vector is undefined.
        ASSERT_FALSE(r.errors.empty());
        EXPECT_NE(r.errors.front().find(c.firstError), std::string::npos) << r.errors.front();
    } else {
        // The streamed text is evaluated only on failure, when errors has an element, so front()
        // is never called on an empty vector.
        EXPECT_TRUE(r.errors.empty()) << r.errors.front();
    }
}

// Several rows sit on either side of a limit. A time of 1e300 is accepted but 1e400, past the
// range of a double, is not; a touch coordinate of -3.4e38 still fits a float while 1e39 does not;
// finger -2147483648 fits 32 bits while 2147483648 does not. A slider value of -0 is accepted, yet
// 1e-40, below the smallest normal float, is refused.
INSTANTIATE_TEST_SUITE_P(
    Lines, ScriptParseTest,
    ::testing::Values(
        ScriptCase{"0 click Horn\n1.5 slider Accelerometer 0.7\n2 key space tap\n", 3, ""},
        ScriptCase{"# comment\n\n3 touch 100 200 began 2\n4 back\n5 state\n6 quit\n", 4, ""},
        ScriptCase{"1 fly away\n", 0, "line 1: unknown verb 'fly'"},
        ScriptCase{"0 click\n", 0, "line 1: 'click' takes 1 argument"},
        ScriptCase{"0 ok\nsoon quit\n", 0, "line 1"},
        ScriptCase{"2 quit\nx quit\n", 1, "line 2: 'x' is not a time"},
        ScriptCase{"0 slider A fast\n", 0, "not a number"},
        ScriptCase{"0 key w sideways\n", 0, "down, up or tap"},
        ScriptCase{"0 touch 1 2 wiggle\n", 0, "touch phase"}, ScriptCase{"-1 quit\n", 0, "not a time"},
        // Each of these parsed once and then threw, or never came due, mid-run.
        ScriptCase{"1 quit\nnan quit\n", 1, "line 2: 'nan' is not a time"},
        ScriptCase{"inf quit\n", 0, "line 1: 'inf' is not a time"},
        ScriptCase{"1e400 quit\n", 0, "line 1: '1e400' is not a time"},
        ScriptCase{"\n0 slider A 1e39\n", 0, "line 2: slider value '1e39' is not a finite number"},
        ScriptCase{"0 slider A -inf\n", 0, "slider value '-inf' is not a finite"},
        ScriptCase{"0 slider A nan\n", 0, "slider value 'nan' is not a finite"},
        ScriptCase{"0 slider A 1e-40\n", 0, "slider value '1e-40' is too close to zero"},
        ScriptCase{"0 slider A -1e-400\n", 0, "slider value '-1e-400' is too close to zero"},
        ScriptCase{"0 touch 1e39 2 began\n", 0, "touch x '1e39'"},
        ScriptCase{"0 touch 1 nan began\n", 0, "touch y 'nan'"},
        ScriptCase{"0 touch 1 2 began 2147483648\n", 0, "finger id '2147483648' is not a whole"},
        ScriptCase{"0 touch 1 2 began 1.5\n", 0, "finger id '1.5'"},
        ScriptCase{"0 slider A -0\n1e300 touch -3.4e38 0 ended -2147483648\n", 2, ""}));

TEST(ScriptParseTest, NumbersAreReadOnceWithTheLine) {
    const app::ScriptParseResult r =
        app::ParseScript("1 slider Accelerometer 0.25\n2 touch 640 -7.5 moved 3\n"
                         "3 touch 1 2 began\n");
    ASSERT_EQ(r.actions.size(), 3u);
    // Exact comparison works here because 0.25, 640 and -7.5 have exact binary forms.
    EXPECT_EQ(r.actions[0].sliderValue, 0.25f);
    EXPECT_EQ(r.actions[1].touchX, 640.0f);
    EXPECT_EQ(r.actions[1].touchY, -7.5f);
    EXPECT_EQ(r.actions[1].finger, 3);
    EXPECT_EQ(r.actions[2].finger, 1) << "a touch without a finger is the first finger";
}

// The two clicks tie at 1 s and must stay A, B, so the ordering has to be stable.
TEST(ScriptParseTest, ActionsComeInTimeOrderKeepingFileOrderForTies) {
    const app::ScriptParseResult r = app::ParseScript("5 quit\n1 click A\n1 click B\n");
    ASSERT_EQ(r.actions.size(), 3u);
    EXPECT_EQ(r.actions[0].args[0], "A");
    EXPECT_EQ(r.actions[1].args[0], "B");
    EXPECT_EQ(r.actions[2].verb, "quit");
    EXPECT_EQ(r.actions[2].line, 1);
}

TEST(ScriptParseTest, ListsTheFirstTwentyBadLinesAndCountsTheRest) {
    // Line 1 is good; the bad lines are 2 onwards, so the twentieth listed is line 21.
    for (const auto& [bad, last] : {std::pair<int, const char*>{20, "line 21: unknown verb 'fly'"},
                                    {21, "and 1 more bad line, not listed"},
                                    {25, "and 5 more bad lines, not listed"}}) {
        SCOPED_TRACE(bad);
        std::string text = "0 click Horn\n";
        for (int i = 0; i < bad; ++i) {
            text += "1 fly\n";
        }
        const app::ScriptParseResult r = app::ParseScript(text);
        EXPECT_EQ(r.actions.size(), 1u);
        ASSERT_EQ(r.errors.size(), bad == 20 ? 20u : 21u);
        EXPECT_EQ(r.errors.front(), "line 2: unknown verb 'fly'");
        EXPECT_EQ(r.errors[19], "line 21: unknown verb 'fly'");
        EXPECT_EQ(r.errors.back(), last);
    }
}

/// Runs the game binary and returns its standard output and exit status.
struct RunResult {
    std::string out;
    // The raw value from pclose, or -1 when no pipe was opened. Compare it only with 0: on Linux
    // an exit code of 2 arrives here as 512.
    int status;
};

// The arguments reach the shell as written, so it splits them at spaces. Standard error is
// discarded, which keeps messages out of the text that tests search and count lines in.
RunResult RunBinary(const std::string& args) {
    const std::string command =
        std::string(STEELRAIL_BINARY) + " " + testing_support::kPlainGameFlags + " " + args + " 2>/dev/null";
    // The deleter closes the pipe if an append throws before the normal close below.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    RunResult r{"", -1};
    if (!pipe) {
        return r;
    }
    std::array<char, 4096> buffer{};
    // Reads to the end of the output before closing, since a child still writing to a closed pipe
    // would be killed by SIGPIPE. Only n bytes are appended, as the buffer is not terminated.
    while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe.get())) {
        r.out.append(buffer.data(), n);
    }
    // release() gives up ownership so that pclose runs once and its status is kept; the deleter
    // would drop it.
    r.status = pclose(pipe.release());
    return r;
}

TEST(GameBinaryTest, AHeadlessRunLeavesTheFreshInstallKeysForSettingsToPrint) {
    testing_support::TempDir dir;
    const std::string dataDir = dir.path().string();
    const RunResult run = RunBinary("--headless --frames 30 --report json --data-dir " + dataDir);
    ASSERT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("\"frames\":30"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"game_state\""), std::string::npos);

    const RunResult settings = RunBinary("--settings --data-dir " + dataDir);
    ASSERT_EQ(settings.status, 0);
    // The first start is dated (the daily gift and the offline earnings count from it); the
    // instants differ from run to run, so they are checked by form and set aside.
    std::string rest;
    std::istringstream lines(settings.out);
    for (std::string line; std::getline(lines, line);) {
        // rfind with position 0 matches only at the start of the line. A date not stored as a
        // string starting with "-" falls through to rest and fails the exact comparison.
        if (line.rfind("DailyGiftLastTime\tstring\t-", 0) == 0 ||
            line.rfind("OfflineEarningsLastTime\tstring\t-", 0) == 0) {
            continue;
        }
        rest += line + "\n";
    }
    // The loop removed these lines from rest, so a missing date would go unnoticed without these
    // two checks.
    EXPECT_NE(settings.out.find("DailyGiftLastTime\tstring\t-"), std::string::npos) << settings.out;
    EXPECT_NE(settings.out.find("OfflineEarningsLastTime\tstring\t-"), std::string::npos) << settings.out;
    EXPECT_EQ(rest, "PlayerPref\tint\t-1\n"
                    "SessionCount\tint\t1\n"
                    "TRAINS\tstring\t1#0#0#0#0#0#0#0#0#0#0#0#0#0#0\n"
                    "distance\tint\t0\n"
                    "iShareRateCounter\tint\t0\n"
                    "stationCount\tint\t0\n"
                    "unlockTrain\tint\t0\n");
}

TEST(GameBinaryTest, ABadScriptStopsTheRunBeforeItStarts) {
    testing_support::TempDir dir;
    const std::string script = (dir.path() / "bad.txt").string();
    std::ofstream(script) << "0 click Horn\n1 jump\n";
    const RunResult run = RunBinary("--headless --frames 5 --report json --data-dir " + dir.path().string() +
                                    " --script " + script);
    EXPECT_NE(run.status, 0);
    EXPECT_EQ(run.out.find("frames"), std::string::npos) << "no report: the run never started";
}

TEST(GameBinaryTest, StateLinesComeAtTheirScriptedTimes) {
    testing_support::TempDir dir;
    const std::string script = (dir.path() / "states.txt").string();
    std::ofstream(script) << "0.5 state\n1 state\n1.5 quit\n";
    const RunResult run =
        RunBinary("--headless --seconds 10 --data-dir " + dir.path().string() + " --script " + script);
    ASSERT_EQ(run.status, 0);
    // 0.5 s and 1 s fall on frames 30 and 60, which is 60 frames a second. The trailing comma
    // stops 30 from matching 300.
    EXPECT_NE(run.out.find("\"frames\":30,"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"frames\":60,"), std::string::npos) << run.out;
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 2) << "quit ends the run: no more lines";
}

/// The speeds of the `state` lines a run printed, in order.
std::vector<int> SpeedsOf(const std::string& out) {
    std::vector<int> speeds;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        // The false turns off exceptions: a line that is not JSON gives a discarded value, which
        // is_object() rejects, so other output is skipped.
        const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_object() && j.contains("speed")) {
            speeds.push_back(j["speed"].get<int>());
        }
    }
    return speeds;
}

// The slider goes to full at 5 s, so the three samples come 15, 25 and 35 s later, and quit at
// 40.5 s ends the run before its 45 s limit.
TEST(GameBinaryTest, FullPowerReachesTheSameSpeedsAtThirtyAndAtOneHundredFortyFourFps) {
    testing_support::TempDir dir;
    const std::string script = (dir.path() / "full_power.txt").string();
    std::ofstream(script) << "5 slider Accelerometer 1\n20 state\n30 state\n40 state\n40.5 quit\n";
    std::vector<std::vector<int>> speeds;
    for (const char* fps : {"30", "144"}) {
        SCOPED_TRACE(fps);
        const RunResult run =
            RunBinary("--headless --scene Game_levels --level 1 --seconds 45 --fps " + std::string(fps) +
                      " --data-dir " + dir.path().string() + " --script " + script);
        ASSERT_EQ(run.status, 0);
        speeds.push_back(SpeedsOf(run.out));
        // The indexing below relies on exactly three samples from each run.
        ASSERT_EQ(speeds.back().size(), 3u) << run.out;
    }
    // Without this, two trains that never moved would agree and pass.
    EXPECT_GE(speeds[0][1], 30) << "25 s at full power get the train going";
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Allows 5 percent but at least 1, as speeds are whole numbers: a speed of 10 may differ
        // by 1, a speed of 40 by 2.
        EXPECT_NEAR(speeds[1][i], speeds[0][i], std::max(1.0, 0.05 * speeds[0][i]));
    }
}

} // namespace
