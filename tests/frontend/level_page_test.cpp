/*
 * Checks the campaign's level selection page: which levels are open, what the info panel says,
 * what the preview draws, and what pressing play leaves for the run. Most tests write saved
 * progress first, then build the page with Open, then tap or press keys and look at the page, the
 * preferences and the globals. The chosen level lives in the levelselectionNew::mee() singleton,
 * which outlasts a page and a test, so it is put back to the first level around them. Level
 * numbers in the tests count from 1, while the stored choice and the arrays count from 0. The last
 * test runs the page inside a whole app::Game instead of the fixture.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/game.h"
#include "engine/core/transform.h"
#include "engine/ui/image.h"
#include "frontend/levelselection_new.h"
#include "frontend/mode_level_pages_fixture.h"
#include "state/global_variables.h"
#include "state/prefs.h"
#include "state/process_state.h"
#include "state/progress.h"
#include "support/fixture.h"

namespace {

class LevelPageTest : public testing_support::MenuPageFixture {
protected:
    // The singleton is shared by the whole process, so a choice left by an earlier test would
    // change which level counts as chosen here. Index 0 is level 1.
    LevelPageTest() {
        levelselectionNew::mee().ChooseLevel(0);
        levelselectionNew::mee().LvlNum = 0;
    }
    ~LevelPageTest() override { levelselectionNew::mee().ChooseLevel(0); }

    // Needs the saved progress in place beforehand. The recorders are attached before the page
    // runs, so nothing it reports in its first frames is missed.
    void Open() {
        UiBuilder ui(*engine);
        page = BuildLevelSelectionPage(ui, Canvas());
        Record(page);
        RecordLevelMode(page);
        Run(2);
    }
    /// Progress as a visited page and the level run leave it: the unlocked count exists.
    void Reached(int level) {
        prefs::SetInt(keys::UnloackedLevelsCount, 1);
        prefs::SetInt(keys::TotalLevelsToUnlock, level);
    }
    /// Leaves the menu and comes back: the page is built afresh.
    void Reopen() {
        // With no page built yet there is nothing to tear down, so a first Reopen is the same as
        // Open. Otherwise the page goes with its canvas, the run lets the destruction take effect,
        // and the pointer is dropped before a new canvas is made.
        if (page) {
            engine->Destroy(Canvas());
            Run(1);
            page = nullptr;
            ResetCanvas();
        }
        Open();
    }
    // Takes the level number as the player sees it, so level 1 is AllLevels[0]. A number outside 1
    // to the list's size is not checked.
    engine::GameObject& Button(int n) { return page->AllLevels[static_cast<size_t>(n - 1)]->gameObject(); }
    bool ChildShown(int n, size_t child) {
        return Button(n).transform().children()[child]->gameObject().activeSelf();
    }
    // Child 5 is the lock and child 0 is hidden while it shows. Both must agree, so a button with
    // both showing does not count as locked.
    bool Locked(int n) { return ChildShown(n, 5) && !ChildShown(n, 0); }
    // Children 2 to 4 are the three stars, and the booleans add up to 0 to 3. The sum does not
    // tell which stars are lit, so a test that cares asks ChildShown for each.
    int StarsShown(int n) { return ChildShown(n, 2) + ChildShown(n, 3) + ChildShown(n, 4); }
    std::vector<int> UnlockedLevels() {
        std::vector<int> out;
        for (int n = 1; n <= static_cast<int>(page->AllLevels.size()); ++n) {
            if (!Locked(n)) {
                out.push_back(n);
            }
        }
        return out;
    }
    // The text slots the tests read are 2 to 4 for the star targets, 5 for the stops, 6 for the
    // time limit and 7 for the title. The child must carry a Text, as the pointer is used
    // unchecked.
    std::string PanelText(size_t child) {
        return page->levelInfo[0]
            ->transform()
            .children()[child]
            ->gameObject()
            .GetComponent<engine::Text>()
            ->text;
    }
    // Only levelInfo[0] is the panel; entries 1 and 2 are the markers the list slides to.
    bool PanelOpen() { return page->levelInfo[0]->activeSelf(); }
    const CampaignLevel& Level(int n) { return levelselectionNew::mee().levels[static_cast<size_t>(n - 1)]; }

    LevelSelectionPage* page = nullptr;
};

TEST_F(LevelPageTest, AFreshInstallOffersLevelOneOnly) {
    Open();
    ASSERT_EQ(page->AllLevels.size(), 10u);
    EXPECT_EQ(prefs::GetInt(keys::UnloackedLevelsCount.name), 1);
    EXPECT_EQ(prefs::Get(keys::TotalLevelsToUnlock), 1);
    EXPECT_EQ(UnlockedLevels(), std::vector<int>{1});
    EXPECT_EQ(StarsShown(1), 0);
    // A locked button melts into the list behind it; only its lock and number stand out.
    const glm::vec4 listColour = page->scrollRect->gameObject().GetComponent<engine::Image>()->color;
    EXPECT_EQ(page->AllLevels[9]->color, listColour);
    EXPECT_FALSE(PanelOpen());

    // A tap on a locked level is answered with a toast but must leave both the panel and the
    // chosen level as they were.
    ASSERT_TRUE(Tap("Level2"));
    EXPECT_TRUE(Toasted("Locked Level"));
    EXPECT_FALSE(PanelOpen());
    EXPECT_EQ(GlobalVariables::iCurrentLevel, 1);
    EXPECT_EQ(levelselectionNew::mee().OpenLevelNUm, 0);

    ASSERT_TRUE(Tap("Level1"));
    ASSERT_TRUE(PanelOpen());
    EXPECT_EQ(PanelText(7), "LEVEL  1");
    // The expected texts are worked out from the level's own data, so retuning the campaign does
    // not break this test.
    const StarThresholds t = levelselectionNew::ThresholdsFor(Level(1).xpTarget);
    EXPECT_EQ(PanelText(2), std::to_string(t.one));
    EXPECT_EQ(PanelText(3), std::to_string(t.two));
    EXPECT_EQ(PanelText(4), std::to_string(t.three));
    EXPECT_EQ(PanelText(5), std::to_string(Level(1).stops));
    EXPECT_EQ(PanelText(6), levelselectionNew::FormatTime(Level(1).timeSeconds));
    EXPECT_EQ(GlobalVariables::iCurrentLevel, 1);
    // The tapped level stands out at full size; the others step back.
    EXPECT_EQ(Button(1).transform().localScale.x, 1.0f);
    EXPECT_EQ(Button(2).transform().localScale.x, 0.8f);
}

TEST_F(LevelPageTest, AFirstVisitAfterLevelsWereWonKeepsTheirProgress) {
    // Levels won before the page was ever shown (started straight into a level) saved the
    // unlock number only; the first visit must not take it back to level 1.
    prefs::SetInt(keys::TotalLevelsToUnlock, 4);
    Open();
    EXPECT_EQ(prefs::Get(keys::TotalLevelsToUnlock), 4);
    EXPECT_EQ(UnlockedLevels(), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(LevelPageTest, StarTargetsAreHalfAndEightyFivePercentRoundedUp) {
    struct Case {
        int xp;
        StarThresholds want;
    };
    // For 7 XP, half is 3.5 and 85% is 5.95, giving 4 and 6. For 130 XP, 85% is 110.5, giving 111.
    // With 1 XP all three targets fall together at 1, and with 0 they stay 0.
    const Case cases[] = {
        {100, {50, 85, 100}}, {7, {4, 6, 7}}, {1, {1, 1, 1}}, {0, {0, 0, 0}}, {130, {65, 111, 130}}};
    for (const Case& c : cases) {
        const StarThresholds got = levelselectionNew::ThresholdsFor(c.xp);
        EXPECT_EQ(got.one, c.want.one) << c.xp;
        EXPECT_EQ(got.two, c.want.two) << c.xp;
        EXPECT_EQ(got.three, c.want.three) << c.xp;
    }
}

TEST_F(LevelPageTest, TimeLimitsReadAsMinutesAndSeconds) {
    // Minutes never roll over into hours: 6000 seconds is 100 times 60, so it reads 100:00. 3599
    // is 59 minutes and 59 seconds, the last value before the minutes reach 60.
    const std::pair<int, const char*> cases[] = {{150, "02:30"}, {59, "00:59"},   {600, "10:00"},
                                                 {0, "00:00"},   {3599, "59:59"}, {6000, "100:00"}};
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(levelselectionNew::FormatTime(seconds), text) << seconds;
    }
}

TEST_F(LevelPageTest, WinsUnlockTheNextLevelOnTheNextVisit) {
    struct Case {
        std::vector<int> won; // levels won in turn, as the run saves them
        std::vector<int> unlocked;
    };
    auto upTo = [](int last) {
        std::vector<int> v;
        for (int n = 1; n <= last; ++n) {
            v.push_back(n);
        }
        return v;
    };
    const Case cases[] = {
        {{1, 2, 3}, upTo(4)},
        {{1, 2, 3, 1}, upTo(4)}, // a replay never lowers the progress
        {upTo(10), upTo(10)},    // winning the last level keeps the count at ten
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.won.size());
        // Without both keys the next visit counts as the first one, so no case inherits the
        // unlocks of the case before it.
        store->DeleteKey(keys::UnloackedLevelsCount);
        store->DeleteKey(keys::TotalLevelsToUnlock);
        Reopen(); // a first visit, then the wins, then the visit that shows them
        for (int level : c.won) {
            // The last value is the level to unlock, capped at the total: winning level 10 of 10
            // passes 10, not 11. In the replay case the final win of level 1 passes 2, and the
            // saved 4 has to survive it.
            progress::SaveLevelWin({level, 2, GlobalVariables::iTotalLevels, 0,
                                    std::min(level + 1, GlobalVariables::iTotalLevels)});
        }
        Reopen();
        EXPECT_EQ(UnlockedLevels(), c.unlocked);
        EXPECT_EQ(prefs::Get(keys::TotalLevelsToUnlock), c.unlocked.back());
        EXPECT_EQ(GlobalVariables::iNextLevelToUnlock, c.unlocked.back());
    }
    // The last case left all ten levels open, so the tenth can be tapped; its stored index is 9.
    ASSERT_TRUE(Tap("Level10"));
    EXPECT_TRUE(PanelOpen());
    EXPECT_EQ(levelselectionNew::mee().OpenLevelNUm, 9);
}

TEST_F(LevelPageTest, EachUnlockedLevelShowsItsBestStars) {
    Reached(5);
    prefs::SetInt(keys::StarsGainedInEachLevel(1), 3);
    prefs::SetInt(keys::StarsGainedInEachLevel(2), 2);
    prefs::SetInt(keys::StarsGainedInEachLevel(3), 1);
    prefs::SetInt(keys::StarsGainedInEachLevel(4), 7); // not a rating: no stars
    prefs::SetInt(keys::StarsGainedInEachLevel(6), 3); // locked: the lock, not the stars
    Open();
    EXPECT_EQ(StarsShown(1), 3);
    // Checked star by star, since a count of two would also pass with the wrong two lit.
    EXPECT_TRUE(ChildShown(2, 2) && ChildShown(2, 3) && !ChildShown(2, 4));
    EXPECT_EQ(StarsShown(3), 1);
    EXPECT_EQ(StarsShown(4), 0);
    EXPECT_EQ(StarsShown(5), 0);
    EXPECT_TRUE(Locked(6));
    EXPECT_EQ(StarsShown(6), 0);
}

TEST_F(LevelPageTest, PlayRecordsTheCampaignAndOpensTheTrainPage) {
    Reached(3);
    Open();
    GlobalVariables::isMultiPlayerMode = true; // a race was chosen and backed out of
    ASSERT_TRUE(Tap("Level3", 0.05));
    // Stops a tenth of a second short of the scene change, so the globals can be seen already set
    // while no scene has been asked for. The 0.15 seconds run further down then carry it just past
    // the delay.
    ASSERT_TRUE(Tap("play", LevelSelectionPage::kSceneDelay - 0.1));
    EXPECT_EQ(GlobalVariables::loadScene, "Game_levels");
    EXPECT_FALSE(GlobalVariables::isMultiPlayerMode);
    // An optional tells a mode that was never reported from one reported as false.
    EXPECT_EQ(levelMode, std::optional<bool>(true));
    EXPECT_TRUE(scenes.empty());
    RunFor(0.15);
    EXPECT_EQ(scenes, std::vector<std::string>{"TrainSelectionPage"});
    EXPECT_EQ(GlobalVariables::iCurrentLevel, 3);

    // The chosen level and its targets outlive the menu scene, for the campaign run.
    engine->Destroy(Canvas());
    Run(1);
    const levelselectionNew& chosen = levelselectionNew::mee();
    const StarThresholds t = levelselectionNew::ThresholdsFor(Level(3).xpTarget);
    EXPECT_EQ(chosen.OpenLevelNUm, 2);
    EXPECT_EQ(chosen.mi_XP1, t.one);
    EXPECT_EQ(chosen.mi_XP2, t.two);
    EXPECT_EQ(chosen.mi_XP3, t.three);
    EXPECT_EQ(chosen.TimeFor(chosen.OpenLevelNUm), Level(3).timeSeconds);
    EXPECT_EQ(LevelSelectionPage::Instance(), nullptr);
}

TEST_F(LevelPageTest, PlayWithoutATapStartsTheLevelChosenBefore) {
    Reached(4);
    // Index 3 and iCurrentLevel 4 name the same level, the fourth. Pressing play without opening
    // the panel must keep both.
    levelselectionNew::mee().ChooseLevel(3);
    GlobalVariables::iCurrentLevel = 4;
    Open();
    page->OnClickComplete("play");
    RunFor(0.4);
    EXPECT_EQ(scenes, std::vector<std::string>{"TrainSelectionPage"});
    EXPECT_EQ(levelselectionNew::mee().OpenLevelNUm, 3);
    EXPECT_EQ(GlobalVariables::iCurrentLevel, 4);
}

TEST_F(LevelPageTest, OtherButtonsDoOnlyTheirOwnAction) {
    Open();
    ASSERT_TRUE(Tap("Level1"));
    ASSERT_TRUE(Tap("TEX_COINS_PLUS"));
    EXPECT_TRUE(PanelOpen());
    ASSERT_TRUE(Tap("CloseBtn"));
    EXPECT_FALSE(PanelOpen());
    ASSERT_TRUE(Tap("BTN_BACK"));
    ASSERT_TRUE(Tap("BTN_Gift"));
    // Names that look like level buttons but are not: no number, trailing letters, 0, one past the
    // last level, and a number too large for a 32-bit int. None may open the panel or change the
    // choice. TEX_COINS is the one real button here and accounts for the final Store in the list
    // below.
    for (const char* name :
         {"TEX_COINS", "Level", "Levels", "Level1x", "Level0", "Level11", "Level99999999999"}) {
        page->OnClickComplete(name);
    }
    EXPECT_EQ(pages, (std::vector<int>{menu::Store, menu::ModeSelection, menu::Gift, menu::Store}));
    EXPECT_FALSE(PanelOpen());
    EXPECT_TRUE(scenes.empty());
    EXPECT_EQ(levelselectionNew::mee().OpenLevelNUm, 0);
}

TEST_F(LevelPageTest, TheListSlidesToItsMarkers) {
    Reached(2);
    Open();
    // The markers are scene settings; spread apart here so the slide shows.
    auto y = [](const engine::Ref<engine::GameObject>& o) {
        return o->GetComponent<engine::RectTransform>()->anchoredPosition.y;
    };
    page->levelInfo[1]->GetComponent<engine::RectTransform>()->anchoredPosition.y = -40.0f;
    page->levelInfo[2]->GetComponent<engine::RectTransform>()->anchoredPosition.y = 60.0f;
    engine::Ref<engine::GameObject> list(&page->scrollRect->gameObject());
    // Level 2 is open, so its tap brings the list to the height of levelInfo[2]. Level 3 is
    // locked, and its tap takes the list to levelInfo[1]. The 0.3 seconds let each slide finish.
    ASSERT_TRUE(Tap("Level2", 0.3));
    EXPECT_FLOAT_EQ(y(list), 60.0f);
    ASSERT_TRUE(Tap("Level3", 0.3));
    EXPECT_FLOAT_EQ(y(list), -40.0f);
}

TEST_F(LevelPageTest, ThePreviewDrawsTheFirstSectionOfTheLevelTapped) {
    Reached(10);
    Open();
    const LevelPopUp& popUp = *page->popUp;
    ASSERT_EQ(popUp.LevelSprites.size(), 10u);
    ASSERT_TRUE(Tap("Level1"));
    EXPECT_TRUE(Shown("Dot0"));
    EXPECT_TRUE(Shown("Stop0")); // level 1 stops at its first section's station
    EXPECT_FALSE(TextOf("TEX_SECTION").empty());
    // Copied by value before the second tap, because the dots are compared by position once the
    // picture has been redrawn.
    const glm::vec2 first = engine->Find("Dot20")->GetComponent<engine::RectTransform>()->anchoredPosition;
    // A level whose first section differs redraws the picture while the panel stays open.
    int other = 0;
    // The first three characters of levelString, such as ts0, are its first section. The loop
    // stops at the first level that starts on another section than level 1, as two levels sharing
    // one would draw the same picture.
    for (int n = 2; n <= 10 && !other; ++n) {
        if (Level(n).levelString.substr(0, 3) != Level(1).levelString.substr(0, 3)) {
            other = n;
        }
    }
    // Without such a level the next tap would look for a button named Level0, so the test stops
    // here instead.
    ASSERT_NE(other, 0);
    ASSERT_TRUE(Tap("Level" + std::to_string(other)));
    EXPECT_NE(engine->Find("Dot20")->GetComponent<engine::RectTransform>()->anchoredPosition, first);
}

TEST_F(LevelPageTest, ARouteDrawsLeftToRightInsideItsBox) {
    const nlohmann::json sections = nlohmann::json::parse(R"({"sections": [
        {"name": "Flat", "route": [{"straight": 200}], "stations": [{"at": 100, "length": 0}]},
        {"name": "Bend", "route": [{"straight": 100}, {"arc": 100, "radius": 200}],
         "stations": [{"at": 50, "length": 0}]}]})");
    // A straight has no height of its own and sits in the middle at y 0.5, while its length is
    // scaled to x 0 to 1. The station at 100 of 200 therefore lands near x 0.5.
    const LevelPreview flat = LevelPopUp::PreviewFor("ts0", sections);
    ASSERT_FALSE(flat.track.empty());
    EXPECT_EQ(flat.sectionName, "Flat");
    EXPECT_FLOAT_EQ(flat.track.front().x, 0.0f);
    EXPECT_FLOAT_EQ(flat.track.back().x, 1.0f);
    EXPECT_FLOAT_EQ(flat.track.back().y, 0.5f);
    ASSERT_EQ(flat.stations.size(), 1u);
    EXPECT_NEAR(flat.stations[0].x, 0.5f, 0.03f);

    // A right-hand bend runs down the picture; a hidden station ("tn") is not marked.
    const LevelPreview bend = LevelPopUp::PreviewFor("tn1,ts0", sections);
    EXPECT_TRUE(bend.stations.empty());
    EXPECT_LT(bend.track.back().y, bend.track.front().y);
    for (const glm::vec2 p : bend.track) {
        EXPECT_GE(p.y, 0.0f);
        EXPECT_LE(p.y, 1.0f);
    }
    // There are only sections 0 and 1, so index 5 gives an empty preview rather than a failure, as
    // does the unreadable name at the end.
    EXPECT_TRUE(LevelPopUp::PreviewFor("ts5", sections).track.empty());
    // The page reads the file unchecked: an absurd length still gives a picture's worth of points.
    const nlohmann::json huge = nlohmann::json::parse(R"({"sections": [{"route": [{"straight": 1e30},
        {"arc": -5, "radius": 10}, {"switch": {"offset": -3, "radius": -1}}]}]})");
    EXPECT_LT(LevelPopUp::PreviewFor("ts0", huge).track.size(), 5000u);
    EXPECT_TRUE(LevelPopUp::PreviewFor("bogus", sections).track.empty());
}

TEST_F(LevelPageTest, KeysWalkTheGridAndPressThePanel) {
    Reached(2);
    Open();
    Key("return"); // no focus yet: presses the level the run would play
    EXPECT_TRUE(PanelOpen());
    EXPECT_TRUE(RingAround("Level1"));
    Key("right");
    EXPECT_TRUE(RingAround("Level2"));
    Key("space");
    EXPECT_EQ(PanelText(7), "LEVEL  2");
    // The first press goes from level 2 back to level 1, the second leaves the grid for the coin
    // button.
    Key("left");
    Key("left");
    EXPECT_EQ(page->focus.focused(), "TEX_COINS_PLUS");
    Key("up");
    Key("up");
    Key("up");
    EXPECT_EQ(page->focus.focused(), "play");
    Key("return", 0.5);
    EXPECT_EQ(scenes, std::vector<std::string>{"TrainSelectionPage"});
    // Play starts the level opened with space, not the one the focus passed over last on its way
    // out of the grid.
    EXPECT_EQ(GlobalVariables::iCurrentLevel, 2);
    Key("escape");
    EXPECT_EQ(pages, std::vector<int>{menu::ModeSelection});
}

TEST_F(LevelPageTest, AFingerOpensALevel) {
    Open();
    ASSERT_TRUE(Tap("Level1", 0.1, 4));
    EXPECT_TRUE(PanelOpen());
}

// The state report names the chosen level, as a scripted run reads it.
TEST(LevelPageState, TheStateReportNamesTheLevelChosenOnThePage) {
    testing_support::TempDir dir;
    ProcessState::ResetAll();
    app::Options options = testing_support::PlainGameOptions();
    options.headless = true;
    options.dataDir = dir.path().string();
    options.scene = "LevelPage";
    app::Game game(options, {});
    // Registered before Start, because Start opens the scene that the options name.
    game.engine().RegisterScene({"LevelPage", 90, [](engine::Engine& e) {
                                     UiBuilder ui(e);
                                     BuildLevelSelectionPage(ui, ui.Canvas("GameUI", 0));
                                 }});
    // Written after the game is made, as that opens the saved progress in the temporary directory,
    // and before Start, as the page reads it when built.
    prefs::SetInt(keys::UnloackedLevelsCount, 1);
    prefs::SetInt(keys::TotalLevelsToUnlock, 3);
    levelselectionNew::mee().ChooseLevel(0);
    game.Start();
    for (int i = 0; i < 5; ++i) {
        game.Step();
    }
    // The report counts from 1, so index 0 reads as 1. The fallback of 0 would show that the entry
    // is absent.
    EXPECT_EQ(game.StateJson().value("level_selected", 0), 1);
    ASSERT_TRUE(engine::ClickByName(game.engine(), "Level3"));
    for (int i = 0; i < 5; ++i) {
        game.Step();
    }
    EXPECT_EQ(game.StateJson().value("level_selected", 0), 3);
    // No fixture tidies up after this test, so it puts the shared choice back itself.
    levelselectionNew::mee().ChooseLevel(0);
}

} // namespace
