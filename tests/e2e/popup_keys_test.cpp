// A level's popups by the keyboard alone: each takes the focus on its safe button as it opens,
// Tab moves within it and Enter presses, so no popup needs the mouse.

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/fixture.h"

namespace {

using nlohmann::json;

/// Campaign level `level`, headless, bounded at `seconds`.
app::Options Level(const testing_support::TempDir& dir, int level, double seconds, bool autopilot = false) {
    app::Options options = testing_support::PlainGameOptions();
    options.scene = "Game_levels";
    options.level = level;
    options.autopilot = autopilot;
    options.dataDir = dir.path().string();
    options.seconds = seconds;
    return options;
}

TEST(PopupKeysTest, EveryPopupOfALevelIsLeftWithKeysOnly) {
    testing_support::TempDir dir;
    // The opening views end about three seconds after the HUD is built; the keys start after.
    const std::vector<json> states = testing_support::PlayScript(Level(dir, 1, 60), R"(
0 await PauseButton 30
5 key escape tap
6 state
6 key return tap
7 state
7 key p tap
8 state
8 key return tap
9 state
9 key escape tap
10 key tab tap
10 key return tap
12 state
12 key return tap
14 state
14 quit
)");
    ASSERT_EQ(states.size(), 6u);
    // Esc asks whether to leave; Enter on the focused button keeps driving.
    EXPECT_EQ(states[0]["popups"], json::array({"ExitCanvas"})) << states[0].dump();
    EXPECT_EQ(states[1]["popups"], json::array());
    EXPECT_EQ(states[1]["game_state"], "GamePlay");
    // P pauses; Enter resumes.
    EXPECT_EQ(states[2]["popups"], json::array({"PausePopUp"})) << states[2].dump();
    EXPECT_EQ(states[3]["popups"], json::array());
    EXPECT_EQ(states[3]["time_scale"], 1.0);
    // Tab goes on to Exit, Enter leaves: the failed popup opens with Retry in focus, which
    // Enter presses and the level starts again.
    EXPECT_EQ(states[4]["popups"], json::array({"LevelFailed"})) << states[4].dump();
    EXPECT_EQ(states[5]["popups"], json::array());
    EXPECT_EQ(states[5]["scene"], "Game_levels");
    EXPECT_EQ(states[5]["game_state"], "InitialDelay") << states[5].dump();
}

TEST(PopupKeysTest, TheCrashAndTheResultPopupsAreLeftWithKeysOnly) {
    {
        // Level 3 at full power runs into the wagon on its line: Tab goes from the video to
        // giving up, and Enter gives up.
        testing_support::TempDir dir;
        const std::vector<json> states = testing_support::PlayScript(Level(dir, 3, 90), R"(
5 slider Accelerometer 1
0 await CrashClose 60
1 state
1 key tab tap
1.5 key return tap
3 state
3 quit
)");
        ASSERT_EQ(states.size(), 2u);
        EXPECT_EQ(states[0]["popups"], json::array({"LevelCrashed"})) << states[0].dump();
        EXPECT_EQ(states[1]["popups"], json::array({"LevelFailed"})) << states[1].dump();
    }
    {
        // A won level: Enter presses the focused Next, and the level page opens.
        testing_support::TempDir dir;
        const std::vector<json> states = testing_support::PlayScript(Level(dir, 1, 600, true), R"(
0 await LC_Next 400
1 key return tap
0 await play 30
1 state
1 quit
)");
        ASSERT_EQ(states.size(), 1u);
        EXPECT_EQ(states[0]["scene"], "GameUI");
        EXPECT_EQ(states[0]["page"], 5);
        EXPECT_EQ(states[0]["level_selected"], 2);
    }
}

} // namespace
