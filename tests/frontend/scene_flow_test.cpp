// Moves between the front-end scenes and the values they hand over.

#include <string>

#include "engine/ui/image.h"
#include "frontend/front_end_fixture.h"
#include "frontend/loading_page.h"
#include "frontend/menu_page_handler.h"
#include "world/level_manager.h"

namespace {

using testing_support::FrontEndFixture;

// Tests here start a scene by name, tap buttons by name and run until the next scene appears, then
// read the globals that carry the choice across. A test that starts more than one game drops the
// old one with game.reset() before the next Start.
class SceneFlowTest : public FrontEndFixture {
protected:
    /// The menu scene on the mode page of a player who has had the tutorial.
    void StartOnModePage(int coins = 0) {
        // The page index decides which page the menu opens on, so the taps that follow can begin
        // with the mode buttons.
        Start("GameUI", [coins] {
            prefs::SetInt(keys::TutorialComplete, 1);
            prefs::SetInt(keys::totalCoins, coins);
            GlobalVariables::iMenuEnableIndex = UIHandler::ModeSelection;
        });
    }
    // Returns -1 when the bar or its image is missing, so a missing bar cannot pass for an empty
    // one, which reads 0.
    float Bar() {
        engine::GameObject* o = eng().Find("_ProgressBarSlider");
        auto* image = o ? o->GetComponent<engine::Image>() : nullptr;
        return image ? image->fillAmount : -1.0f;
    }
};

TEST_F(SceneFlowTest, FirstPlayEntersTheTutorialThroughTheLoadingSceneAndLaterPlaysOpenTheModePage) {
    Start("GameUI");
    ASSERT_EQ(page(), UIHandler::MainMenu);
    ASSERT_TRUE(Tap("MenuPlayButton"));
    ASSERT_TRUE(RunUntilScene("LoadingPage", 1.0));
    EXPECT_EQ(GlobalVariables::sSceneToBeLoaded, "TutorialMode");
    // Checked while the loading scene is still up, so the flag is stored before the tutorial
    // itself has started.
    EXPECT_EQ(prefs::Get(keys::TutorialComplete), 1) << "written as the tutorial is entered";

    ASSERT_TRUE(RunUntilScene("TutorialMode", 8.0));

    // The next visit to the menu finds the tutorial done.
    game.reset();
    // Start gets no setup here: the new game has to find the tutorial flag in the data the first
    // one saved.
    Start("GameUI");
    ASSERT_EQ(page(), UIHandler::MainMenu);
    // The second round shows that coming back with BTN_BACK leaves the play button leading to the
    // mode page again.
    for (int press = 0; press < 2; ++press) {
        ASSERT_TRUE(Tap("MenuPlayButton"));
        EXPECT_EQ(scene(), "GameUI");
        EXPECT_EQ(page(), UIHandler::ModeSelection);
        EXPECT_TRUE(Shown("ModeSelectionPage"));
        ASSERT_TRUE(Tap("BTN_BACK"));
    }
}

TEST_F(SceneFlowTest, BackingOutOfTheTrainPageReturnsToThePageTheModeCameFrom) {
    struct Case {
        const char* name;
        std::vector<const char*> taps; // from the mode page to the train page
        int page;
    };
    // The page to return to depends on the mode, not on the page last seen: "campaign start" goes
    // straight from the mode page to the train page, yet backs out to the level page.
    const Case cases[] = {
        {"endless", {"BTN_ENDLESS"}, UIHandler::ModeSelection},
        {"campaign level", {"BTN_Levels", "Level1", "play"}, UIHandler::LevelSelection},
        {"campaign start", {"BTN_LevelsStart"}, UIHandler::LevelSelection},
        {"race", {"BTN_MULTIPLAYER", "BTN_500"}, UIHandler::RaceSelection},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartOnModePage(3000);
        for (const char* tap : c.taps) {
            ASSERT_TRUE(Tap(tap)) << tap;
        }
        ASSERT_TRUE(RunUntilScene("TrainSelectionPage", 2.0));
        EXPECT_EQ(GlobalVariables::mCurrentScene, eCURRENT_SCENE::TrainSelection);
        ASSERT_TRUE(Tap("BTN_BACK"));
        ASSERT_TRUE(RunUntilScene("GameUI", 1.0));
        // The menu gets one step after its scene appears before the open page is read.
        game->Step();
        EXPECT_EQ(page(), c.page);
        // Checks every page, not just the expected one, so a second page left active under the
        // right one fails too.
        for (const UIObject& p : UIHandler::Instance()->_UIObject) {
            EXPECT_EQ(p._object->activeSelf(), p.ID == c.page) << p.objectName;
        }
        game.reset();
    }
}

TEST_F(SceneFlowTest, TheTrainPageCoinButtonOpensTheStore) {
    StartOnModePage();
    ASSERT_TRUE(Tap("BTN_ENDLESS"));
    ASSERT_TRUE(RunUntilScene("TrainSelectionPage", 2.0));
    // Backing out of an endless choice would lead to the mode page; the coin button has to
    // override that with the store.
    ASSERT_TRUE(Tap("TEX_COINS_PLUS"));
    ASSERT_TRUE(RunUntilScene("GameUI", 1.0));
    game->Step();
    EXPECT_EQ(page(), UIHandler::Store);
}

TEST_F(SceneFlowTest, TheModeChosenLastIsWhatTheTrainPagePlays) {
    // Race first, backed out of; then a campaign level: the level page resets the race flag.
    StartOnModePage(3000);
    ASSERT_TRUE(Tap("BTN_MULTIPLAYER"));
    EXPECT_TRUE(GlobalVariables::isMultiPlayerMode);
    ASSERT_TRUE(Tap("BTN_BACK"));
    ASSERT_TRUE(Tap("BTN_Levels"));
    ASSERT_TRUE(Tap("Level1"));
    ASSERT_TRUE(Tap("play"));
    ASSERT_TRUE(RunUntilScene("TrainSelectionPage", 2.0));
    EXPECT_EQ(GlobalVariables::loadScene, "Game_levels");
    // The race flag was true a few taps ago, so this shows the campaign choice cleared it. It is
    // checked again once the level scene is up.
    EXPECT_FALSE(GlobalVariables::isMultiPlayerMode);
    EXPECT_TRUE(levelManager::LevelMode);
    ASSERT_TRUE(Tap("BTN_PLAY"));
    ASSERT_TRUE(RunUntilScene("LoadingPage", 1.0));
    EXPECT_EQ(GlobalVariables::sSceneToBeLoaded, "Game_levels");
    EXPECT_TRUE(prefs::HasKey("SelectedTrain"));
    ASSERT_TRUE(RunUntilScene("Game_levels", 4.0));
    EXPECT_FALSE(GlobalVariables::isMultiPlayerMode);
}

TEST_F(SceneFlowTest, TheLoadingBarStaysEmptyForTwoSecondsThenFillsWithTheLoad) {
    Start("LoadingPage", [] { GlobalVariables::sSceneToBeLoaded = "TitlePage"; });
    // Stops 0.1 s short of the delay, while the bar must still be exactly empty.
    RunFor(LoadingPage::kStartDelay - 0.1);
    EXPECT_EQ(Bar(), 0.0f);
    float last = 0.0f;
    bool grew = false;
    // The time limit ends the loop if the load never finishes, so the checks below fail instead of
    // the test hanging. The bar is read before each step, so `last` holds a reading from the
    // loading scene and never the -1 of a scene without a bar.
    while (scene() == "LoadingPage" && game->simSeconds() < 4.0) {
        const float now = Bar();
        EXPECT_GE(now, last) << "the bar never runs back";
        grew = grew || now > 0.0f;
        last = now;
        game->Step();
    }
    EXPECT_TRUE(grew) << "the bar showed the load before the scene took over";
    EXPECT_EQ(scene(), "TitlePage");
    EXPECT_GT(last, 0.1f) << "past the head start the bar is given";
}

TEST_F(SceneFlowTest, ARequestWithNothingToLoadReturnsToTheMainMenu) {
    for (const char* request : {"", "NoSuchScene"}) {
        SCOPED_TRACE(request);
        // The menu index is set to the store on purpose: arriving at the main menu then proves
        // that giving up replaces the index rather than leaving what was there.
        Start("LoadingPage", [request] {
            GlobalVariables::sSceneToBeLoaded = request;
            GlobalVariables::iMenuEnableIndex = UIHandler::Store;
        });
        // Ends 0.2 s before both delays have run out, so the loading scene must still be up; the
        // menu then has one more second to appear.
        RunFor(LoadingPage::kStartDelay + LoadingPage::kGiveUpDelay - 0.2);
        EXPECT_EQ(scene(), "LoadingPage") << "the player sees the wait before it gives up";
        ASSERT_TRUE(RunUntilScene("GameUI", 1.0));
        game->Step();
        EXPECT_EQ(page(), UIHandler::MainMenu);
        game.reset();
    }
}

TEST_F(SceneFlowTest, StartUpShowsTheOverlayThenTheTitleThenTheMainMenu) {
    Start("Startup");
    EXPECT_TRUE(Shown("StartupCanvas"));
    RunFor(2.5);
    EXPECT_EQ(scene(), "Startup") << "the overlay waits for the menu advertisement";
    ASSERT_TRUE(RunUntilScene("TitlePage", 2.0));
    EXPECT_EQ(eng().activeSceneBuildIndex(), 1);
    // Timed from the first sight of the title, so the two seconds measured below leave out the
    // start-up overlay.
    const double titleAt = game->simSeconds();
    ASSERT_TRUE(RunUntilScene("GameUI", 4.0));
    EXPECT_NEAR(game->simSeconds() - titleAt, 2.0, 0.1) << "the splash's load time";
    game->Step();
    EXPECT_EQ(page(), UIHandler::MainMenu);
    EXPECT_FALSE(AdManager::Reports().empty());
    EXPECT_EQ(AdManager::Reports().back(), "Menu 1 0");
}

} // namespace
