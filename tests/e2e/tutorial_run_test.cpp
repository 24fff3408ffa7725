// The tutorial scene played by the autopilot from start to finish, headless: every instruction
// followed with the player's controls, OK pressed where the panel asks, and the complete popup's
// continue button pressed.

#include <string>

#include "run/game_scene_fixture.h"
#include "run/instruction_handler.h"
#include "state/prefs.h"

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
