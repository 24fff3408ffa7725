// A level's popups by the keyboard alone: each takes the focus on its safe button as it opens,
// Tab moves within it and Enter presses, so no popup needs the mouse.

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/fixture.h"

namespace {

using nlohmann::json;

TEST(PopupKeysTest, EveryPopupOfALevelIsLeftWithKeysOnly) {
    testing_support::TempDir dir;
    app::Options options;
    options.scene = "Game_levels";
    options.level = 1;
    options.dataDir = dir.path().string();
    options.seconds = 60;
    // The opening views end about three seconds after the HUD is built; the keys start after.
    const std::vector<json> states = testing_support::PlayScript(options, R"(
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

} // namespace
