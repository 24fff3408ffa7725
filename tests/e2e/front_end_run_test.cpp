// From launch to the menu and into play, driven by a script as a player's taps would be.

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include "ads/ad_manager.h"
#include "app/game.h"
#include "app/script.h"
#include "engine/settings/settings_store.h"
#include "state/game_manager.h"
#include "state/global_variables.h"
#include "support/fixture.h"

namespace {

using nlohmann::json;
using testing_support::TempDir;

/// Plays `script` from the start-up scene on `dataDir` and returns the lines `state` printed.
std::vector<json> PlayFromLaunch(const std::string& dataDir, const std::string& script, double seconds) {
    // Starts from the plain options with no scene set, so the run opens where a launch does;
    // `seconds` bounds the run if the script never reaches `quit`.
    app::Options options = testing_support::PlainGameOptions();
    options.dataDir = dataDir;
    options.seconds = seconds;
    return testing_support::PlayScript(options, script);
}

TEST(FrontEndRunTest, AFirstStartGoesFromTheStartUpSceneThroughTheTitleToTheMenuAndPlayAsksForTheTutorial) {
    TempDir dir;
    // Each `state` line yields one entry of the result, in script order. An `await` holds back all
    // that follows it, and the times after it start again from 0.
    const std::vector<json> states = PlayFromLaunch(dir.path().string(), R"(
0 state
0 await TitleName 10
0 state
0 await BTN_PLAY 10
0 state
0.5 click BTN_PLAY
0 await _ProgressBarSlider 5
0 state
0 quit
)",
                                                    60.0);
    // An assert, not an expect: the indexing below would read past the end if the run stopped
    // early.
    ASSERT_EQ(states.size(), 4u);
    EXPECT_EQ(states[0]["scene"], "Startup");
    EXPECT_TRUE(states[0]["page"].is_null());
    EXPECT_EQ(states[1]["scene"], "TitlePage");
    EXPECT_GE(states[1]["sim_seconds"].get<double>(), 3.0) << "the overlay waits before the title";
    EXPECT_EQ(states[2]["scene"], "GameUI");
    EXPECT_EQ(states[2]["page"], 0);
    EXPECT_EQ(states[2]["time_scale"], 1.0);
    EXPECT_EQ(states[3]["scene"], "LoadingPage");
    // PlayScript runs the game in this process, so its globals can still be read once the run is
    // over.
    EXPECT_EQ(GlobalVariables::sSceneToBeLoaded, "TutorialMode");
    // Reopening the store from the directory checks what was saved. The run quit on the loading
    // page, so the flag is already set before the tutorial has been played.
    auto store = engine::SettingsStore::Open(dir.path().string());
    EXPECT_EQ(store->GetInt("TutorialComplete", 0), 1);
}

TEST(FrontEndRunTest, AfterTheTutorialPlayOpensTheModePage) {
    TempDir dir;
    // Must come before the run: this flag is what makes Play open the mode page, where an empty
    // directory leads to the tutorial.
    engine::SettingsStore::Open(dir.path().string())->SetInt("TutorialComplete", 1);
    const std::vector<json> states = PlayFromLaunch(dir.path().string(), R"(
0 await BTN_PLAY 20
0.2 click BTN_PLAY
0 await BTN_ENDLESS 5
0 state
0.2 click BTN_BACK
0 await BTN_PLAY 5
0 state
0 quit
)",
                                                    60.0);
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0]["scene"], "GameUI");
    EXPECT_EQ(states[0]["page"], 3);
    EXPECT_EQ(states[1]["page"], 0) << "the mode page's back button, matched by its command";
}

TEST(FrontEndRunTest, TheStoreShowsWhatCoinsBuyAndKeysOpenATrainOnTheTrainPageAndBackToTheStore) {
    TempDir dir;
    app::Options options;
    options.scene = "GameUI";
    options.dataDir = dir.path().string();
    options.seconds = 60.0;
    // Tab twice from PLAY reaches STORE. On the store the first key shows the focus, on the first
    // train still to be had; the next goes on to the one after it, and Enter presses it.
    const std::vector<json> states = testing_support::PlayScript(options, R"(
0 await BTN_PLAY 20
0.5 key tab tap
1 key tab tap
1.5 key return tap
0 await StoreTrain1 5
0.5 state
0.5 key down tap
1 key down tap
1.5 key return tap
0 await BTN_RIGHT_ARROW 10
0.5 state
1 key escape tap
0 await StoreTrain0 10
0.5 state
0.5 quit
)");
    ASSERT_EQ(states.size(), 3u);
    EXPECT_EQ(states[0]["scene"], "GameUI");
    EXPECT_EQ(states[0]["page"], 2);
    EXPECT_EQ(states[1]["scene"], "TrainSelectionPage");
    // The focus first shows on StoreTrain1, the second Down moves it to StoreTrain2, and Enter
    // opens that one, hence 2.
    EXPECT_EQ(states[1]["train_shown"], 2) << "the train pressed, not the one last played";
    EXPECT_EQ(states[2]["scene"], "GameUI");
    EXPECT_EQ(states[2]["page"], 2) << "the train page's back returns to the store";
    auto store = engine::SettingsStore::Open(dir.path().string());
    EXPECT_EQ(store->GetInt("SelectedTrain", 0), 0) << "looking at a train does not choose it";
}

std::string WriteScript(const TempDir& dir, const std::string& text) {
    const std::string path = (dir.path() / "run.script").string();
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before another process reads it.
    std::ofstream(path) << text;
    return path;
}

struct BinaryRun {
    // Stays -1 unless the program exited by itself, so a failed start or a death by signal can't
    // pass for an exit code.
    int status = -1;
    std::string output;
};

// Runs the built program in a shell and waits for it. `args` is pasted in unquoted, so the shell
// splits it at spaces; `2>&1` is needed because popen captures standard output only.
BinaryRun RunBinary(const std::string& args) {
    const std::string command =
        std::string(STEELRAIL_BINARY) + " " + testing_support::kPlainGameFlags + " " + args + " 2>&1";
    BinaryRun run;
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[512];
    // Lines longer than the buffer arrive in pieces and are joined by the append. Reading to the
    // end before pclose keeps the program from blocking on a full pipe.
    while (pipe && fgets(buffer, sizeof buffer, pipe)) {
        run.output += buffer;
    }
    const int raw = pipe ? pclose(pipe) : -1;
    // pclose gives a wait status, not an exit code: on Linux an exit with 1 arrives as 256 and is
    // unpacked to 1 here. The -1 of a failed popen does not count as exited.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

TEST(FrontEndRunTest, AnAwaitThatTimesOutStopsTheRunNamingItsLine) {
    TempDir dir;
    const std::string script =
        WriteScript(dir, "# waits for nothing that exists\n0 await NoSuchButton 2\n5 quit\n");
    const BinaryRun run = RunBinary("--headless --seconds 30 --report json --data-dir " +
                                    dir.path().string() + " --script " + script);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("script line 2: 'await NoSuchButton' timed out after 2"), std::string::npos)
        << run.output;
    // The report is the last line that is a JSON object (it holds objects of its own).
    const auto line = run.output.rfind("\n{\"");
    ASSERT_NE(line, std::string::npos);
    const auto report = line + 1;
    // Cuts out that single line. In `log`, newline, `{"a":1}`, newline, the match is at 3, the
    // report starts at 4, the next newline is at 11, and 7 characters are parsed.
    const json j = json::parse(run.output.substr(report, run.output.find('\n', report) - report));
    EXPECT_NEAR(j["sim_seconds"].get<double>(), 2.0, 0.05) << "the run stopped at the time-out";
    EXPECT_EQ(j["scene"], "Startup");
    EXPECT_TRUE(j.contains("page"));
}

TEST(ScriptAwaitTest, AwaitIsABarrierAndItsTimeOutIsCheckedWhenParsed) {
    // Actions are sorted by time only between awaits: B at 1 goes before A at 3, the await stays
    // behind both although its time is 2, then E at 0 precedes D at 0.5.
    const app::ScriptParseResult ok =
        app::ParseScript("3 click A\n1 click B\n2 await C 7.5\n0.5 click D\n0 click E\n");
    ASSERT_TRUE(ok.errors.empty());
    std::vector<std::string> order;
    for (const auto& a : ok.actions) {
        order.push_back(a.verb == "await" ? "await" : a.args[0]);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"B", "A", "await", "E", "D"}));
    EXPECT_EQ(ok.actions[2].awaitTimeout, 7.5);
    // With no time-out given, 60 seconds apply; `at` throws instead of reading past the end if
    // nothing was parsed.
    EXPECT_EQ(app::ParseScript("0 await X\n").actions.at(0).awaitTimeout, 60.0);

    // Each text holds one mistake and must give exactly one error. The second opens with a blank
    // line to show that blank lines are counted too.
    const struct {
        const char* text;
        const char* error;
    } bad[] = {
        {"0 await\n", "line 1: 'await' takes 1 to 2 argument(s), got 0"},
        {"\n0 await X 0\n", "line 2: await time-out '0' is not a number of seconds above 0"},
        {"0 await X -1\n", "line 1: await time-out '-1' is not a number of seconds above 0"},
        {"0 await X inf\n", "line 1: await time-out 'inf' is not a number of seconds above 0"},
        {"0 await X soon\n", "line 1: await time-out 'soon' is not a number of seconds above 0"},
    };
    for (const auto& c : bad) {
        const app::ScriptParseResult r = app::ParseScript(c.text);
        ASSERT_EQ(r.errors.size(), 1u) << c.text;
        EXPECT_EQ(r.errors[0], c.error);
    }
}

} // namespace
