/*
 * Drives the mode page with clicks, a finger and keys, and checks what each choice leaves in the
 * global variables and in the fixture's records of page, scene and level-mode requests. Each test
 * calls Open first, because it builds the page and hooks up the records. The global variables are
 * not part of the page, so the table-driven test puts them back to a known state before each
 * button. Actions follow a press only after a delay, so the tests let engine time run before they
 * look.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/mode_level_pages_fixture.h"
#include "frontend/mode_selection_handler.h"
#include "state/global_variables.h"
#include "state/prefs.h"

namespace {

class ModeSelectionTest : public testing_support::MenuPageFixture {
protected:
    void Open() {
        UiBuilder ui(*engine);
        page = BuildModeSelectionPage(ui, Canvas());
        Record(page);
        RecordLevelMode(page);
        Run(2);
    }
    ModeSelectionHandler* page = nullptr;
};

struct ModeCase {
    const char* button;
    const char* loadScene; // what loadScene holds afterwards
    bool race;             // isMultiPlayerMode afterwards
    // Empty means the page must not call setLevelMode at all, which is different from calling it
    // with false.
    std::optional<bool> levelMode;
    std::vector<int> pages;
    std::vector<std::string> scenes;
};

// Every choice starts from the state a player who last chose a race leaves behind.
TEST_F(ModeSelectionTest, EveryButtonSetsTheModeAndMovesOn) {
    const ModeCase cases[] = {
        {"BTN_Levels", "Game_levels", false, true, {menu::LevelSelection}, {}},
        {"BTN_LevelsStart", "Game_levels", false, true, {}, {"TrainSelectionPage"}},
        {"BTN_ENDLESS", "FreeMode-Unlimited", false, false, {}, {"TrainSelectionPage"}},
        {"BTN_MULTIPLAYER", "MultiPlayerMode", true, false, {menu::RaceSelection}, {}},
        {"BTN_GIFT", "MultiPlayerMode", true, std::nullopt, {menu::Gift}, {}},
        {"BTN_STORE", "MultiPlayerMode", true, std::nullopt, {menu::Store}, {}},
        {"TEX_COINS_PLUS", "MultiPlayerMode", true, std::nullopt, {menu::Store}, {}},
        {"BTN_BACK", "MultiPlayerMode", true, std::nullopt, {menu::MainMenu}, {}},
    };
    Open();
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.button);
        GlobalVariables::loadScene = "MultiPlayerMode";
        GlobalVariables::isMultiPlayerMode = true;
        levelMode.reset();
        pages.clear();
        scenes.clear();
        // The wait has to outlast the click sequence and the extra scene delay together, or the
        // rows that expect a scene would find none recorded.
        ASSERT_TRUE(Tap(c.button, 0.6));
        EXPECT_EQ(GlobalVariables::loadScene, c.loadScene);
        EXPECT_EQ(GlobalVariables::isMultiPlayerMode, c.race);
        EXPECT_EQ(levelMode, c.levelMode);
        EXPECT_EQ(pages, c.pages);
        EXPECT_EQ(scenes, c.scenes);
    }
    // The count stays at one, the entry BTN_BACK left in the last case, so an unknown name
    // requests no page.
    page->OnClickComplete("BTN_SOMETHING_ELSE");
    EXPECT_EQ(pages.size(), 1u);
}

TEST_F(ModeSelectionTest, ActionsWaitForTheNavigationTimeAndTheTrainPageAFurtherMoment) {
    Open();
    GlobalVariables::loadScene = "Game_levels";
    // Clicks directly instead of through Tap, whose wait would run past the moments checked here.
    ASSERT_TRUE(engine::ClickByName(*engine, "BTN_ENDLESS"));
    Run(3); // pressed and released, the click sequence is waiting
    EXPECT_NE(GlobalVariables::loadScene, "FreeMode-Unlimited");
    RunFor(page->navigationTime);
    EXPECT_EQ(GlobalVariables::loadScene, "FreeMode-Unlimited");
    // The two waits bracket the delay: 0.1 s short of it nothing is requested, and 0.15 s later,
    // about 0.05 s past it, the request is there.
    RunFor(ModeSelectionHandler::kSceneDelay - 0.1);
    EXPECT_TRUE(scenes.empty());
    RunFor(0.15);
    EXPECT_EQ(scenes, std::vector<std::string>{"TrainSelectionPage"});
}

TEST_F(ModeSelectionTest, WithoutARecorderTheEngineLoadsTheTrainPage) {
    bool built = false;
    engine->RegisterScene({"TrainSelectionPage", 5, [&built](engine::Engine&) {
                               built = true;
                           }});
    Open();
    // Must follow Open, which installs the recorder. With no callback set, the page has to load
    // the scene through the engine itself.
    page->requestScene = nullptr;
    ASSERT_TRUE(Tap("BTN_LevelsStart", 0.8));
    EXPECT_TRUE(built);
    EXPECT_EQ(engine->activeSceneName(), "TrainSelectionPage");
}

TEST_F(ModeSelectionTest, EachShowingReadsTheBalance) {
    Open();
    EXPECT_EQ(page->_totalCoins->text, "0");
    prefs::SetInt(keys::totalCoins, 7400);
    // Hiding and showing the page is what makes it read the balance again.
    page->gameObject().SetActive(false);
    page->gameObject().SetActive(true);
    EXPECT_EQ(page->_totalCoins->text, "7400");
}

TEST_F(ModeSelectionTest, KeysMoveTheRingAndPressWhatItIsOn) {
    Open();
    // Enter with no focus yet presses the primary action, the campaign.
    Key("return");
    EXPECT_EQ(pages, std::vector<int>{menu::LevelSelection});
    EXPECT_TRUE(RingAround("BTN_Levels"));
    Key("tab");
    EXPECT_TRUE(RingAround("BTN_ENDLESS"));
    // One step down and three up come to two up from BTN_ENDLESS.
    Key("down");
    Key("up");
    Key("up");
    Key("up");
    EXPECT_EQ(page->focus.focused(), "TEX_COINS_PLUS");
    Key("up"); // wraps round to the last button
    EXPECT_EQ(page->focus.focused(), "BTN_STORE");
    Key("space");
    // Only the newest entry is compared, as the records still hold the page that Enter requested.
    EXPECT_EQ(pages.back(), menu::Store);
    Key("escape");
    EXPECT_EQ(pages.back(), menu::MainMenu);
}

TEST_F(ModeSelectionTest, AFingerPressesLikeTheMouse) {
    Open();
    ASSERT_TRUE(Tap("BTN_MULTIPLAYER", 0.6, 3));
    EXPECT_TRUE(GlobalVariables::isMultiPlayerMode);
    EXPECT_EQ(pages, std::vector<int>{menu::RaceSelection});
}

} // namespace
