// The main menu's exit confirmation as a scripted player meets it: keys only, then the buttons.

#include <string>
#include <vector>

#include "app/options.h"
#include "support/fixture.h"

namespace {

using nlohmann::json;

TEST(ExitPopupScriptTest, EscOnTheMainMenuFreezesTheGameAndTheAnswersLeaveOrStay) {
    testing_support::TempDir dir;
    app::Options options = testing_support::PlainGameOptions();
    options.headless = true;
    options.scene = "GameUI";
    options.dataDir = dir.path().string();
    options.seconds = 30;
    const std::vector<json> states = testing_support::PlayScript(options, R"(
0 await MenuPlayButton 10
1 key escape tap
2 state
2 click NoBtn
3 state
3 key escape tap
4 key return tap
5 state
5 key escape tap
6 click YesBtn
9 state
)");
    ASSERT_EQ(states.size(), 3u) << "Yes ends the run before the last state line";
    const auto has = [](const json& s, const char* popup) {
        for (const auto& p : s["popups"]) {
            if (p == popup) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(has(states[0], "ExitPopUp")) << states[0].dump();
    EXPECT_EQ(states[0]["time_scale"], 0.0);
    EXPECT_FALSE(has(states[1], "ExitPopUp"));
    EXPECT_EQ(states[1]["time_scale"], 1.0);
    // The focus starts on the safe answer: Enter keeps the game.
    EXPECT_FALSE(has(states[2], "ExitPopUp")) << states[2].dump();
    EXPECT_EQ(states[2]["time_scale"], 1.0);
}

} // namespace
