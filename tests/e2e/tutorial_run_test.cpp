// The tutorial scene played by the autopilot from start to finish, headless: every instruction
// followed with the player's controls, OK pressed where the panel asks, and the complete popup's
// continue button pressed.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "run/game_scene_fixture.h"
#include "run/instruction_handler.h"
#include "state/prefs.h"
#include "support/fixture.h"

using testing_support::GameSceneFixture;

namespace {

class TutorialRunTest : public GameSceneFixture {};

TEST_F(TutorialRunTest, TheAutopilotCompletesTheTutorialAndContinuesToTheMainMenu) {
    StartScene(/*autopilot=*/true, 1, "TutorialMode");
    ASSERT_EQ(prefs::Get(keys::TutorialComplete), 0);
    // Stands in for the menu scene: it records the page it was opened on.
    static int menuPage = -1;
    menuPage = -1;
    eng().RegisterScene({"GameUI", 2, [](engine::Engine&) {
                             menuPage = GlobalVariables::iMenuEnableIndex;
                         }});

    ASSERT_TRUE(RunUntil([&] { return gpm().isTutorialCompletePopUpShow; }, 120.0))
        << "stuck at instruction " << static_cast<int>(GlobalVariables::mInsState) << ": "
        << TextOf("InstructionText");
    EXPECT_EQ(prefs::Get(keys::TutorialComplete), 1);
    EXPECT_EQ(gpm().stationsServed, 0) << "the chain ends long before the station";
    ASSERT_TRUE(RunUntil([] { return menuPage != -1; }, 10.0)) << "continue was never pressed";
    EXPECT_EQ(menuPage, 0);
    EXPECT_EQ(eng().activeSceneName(), "GameUI");
}

} // namespace

namespace {

// A script waits for what a player sees: the instruction text counts as shown once the panel is
// up and the text has something to read, not while the opening views still run.
TEST(TutorialScriptTest, AnAwaitedInstructionIsOneThePlayerCanRead) {
    testing_support::TempDir dir;
    app::Options options = testing_support::PlainGameOptions();
    options.scene = "TutorialMode";
    options.dataDir = dir.path().string();
    options.seconds = 60;
    const std::vector<nlohmann::json> states =
        testing_support::PlayScript(options, "0 await InstructionText 60\n0 state\n0 quit\n");
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0]["game_state"], "GamePlay") << states[0].dump();
    EXPECT_GT(states[0]["sim_seconds"].get<double>(), 1.0);
}

} // namespace
