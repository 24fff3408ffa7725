// The train page: what it shows for each train, and what each of its buttons does.

#include <string>

#include <nlohmann/json.hpp>

#include "frontend/train_page_fixture.h"
#include "frontend/train_selection_handler.h"
#include "state/progress.h"
#include "world/level_manager.h"
#include "world/train_factory.h"

namespace {

using testing_support::TrainPageFixture;

// Throws std::out_of_range for an index past the last model; a negative one turns into a huge
// size_t and throws as well.
const TrainModel& Train(int i) {
    return TrainFactory::Models().at(static_cast<size_t>(i));
}
// Index of the last model, so -1 if there were no models.
int LastTrain() {
    return static_cast<int>(TrainFactory::Models().size()) - 1;
}

/// Names a table's cases by their `what`.
template <typename Case> std::string CaseName(const ::testing::TestParamInfo<Case>& param) {
    // GoogleTest builds the test's name from this, so each `what` in a table must be unique and
    // made of letters, digits or underscores.
    return param.param.what;
}

class TrainPageTest : public TrainPageFixture {};

TEST_F(TrainPageTest, AFirstVisitShowsTheOwnedFirstTrainReadyToPlay) {
    OpenPage();
    EXPECT_EQ(Shown(), 0);
    EXPECT_TRUE(Owned(0));
    EXPECT_TRUE(Shown("BTN_PLAY"));
    EXPECT_FALSE(Shown("BTN_BUY"));
    EXPECT_FALSE(Shown("BTN_WATCH"));
    EXPECT_FALSE(Shown("TEX_LOCK"));
    EXPECT_FALSE(Shown("BTN_LEFT_ARROW"));
    EXPECT_TRUE(Shown("BTN_RIGHT_ARROW"));
    EXPECT_EQ(TextOf("TxtName"), Train(0).name);
    EXPECT_EQ(TextOf("TxtType"), Train(0).type);
    EXPECT_EQ(TextOf("TxtOutPut"), std::to_string(Train(0).outputKw) + " kW");
    EXPECT_EQ(TextOf("_trainCost"), std::to_string(Train(0).price));
    EXPECT_EQ(GlobalVariables::mCurrentScene, eCURRENT_SCENE::TrainSelection);
}

// A negative `selected` stands for the last train, so that row holds whatever the number of
// models. `left` and `right` say whether each arrow shows.
struct OpeningCase {
    int selected;
    bool left;
    bool right;
};

class TrainPageOpeningTest : public TrainPageFixture, public ::testing::WithParamInterface<OpeningCase> {};

// The page comes back on the train last played, and the arrows offer only the trains there are.
TEST_P(TrainPageOpeningTest, OpensOnTheTrainLastPlayed) {
    const OpeningCase c = GetParam();
    const int selected = c.selected < 0 ? LastTrain() : c.selected;
    // The choice is written before Start(), so the page finds it in the store when it opens.
    OpenPage([&] { prefs::SetInt(keys::SelectedTrain, selected); });
    EXPECT_EQ(Shown(), selected);
    EXPECT_EQ(TextOf("TxtName"), Train(selected).name);
    EXPECT_EQ(Shown("BTN_LEFT_ARROW"), c.left);
    EXPECT_EQ(Shown("BTN_RIGHT_ARROW"), c.right);
    EXPECT_TRUE(Shown("TEX_LOCK")) << "only train 0 is owned on a fresh store";
    EXPECT_FALSE(Shown("BTN_PLAY"));
}

// The row for train 3 expects a right arrow, so the table needs at least five models; the -1 row
// covers the end where the right arrow goes.
INSTANTIATE_TEST_SUITE_P(Trains, TrainPageOpeningTest,
                         ::testing::Values(OpeningCase{1, true, true}, OpeningCase{3, true, true},
                                           OpeningCase{-1, true, false}));

TEST_F(TrainPageTest, TheArrowsStepThroughTheTrainsAndStopAtTheEnds) {
    OpenPage();
    ASSERT_TRUE(Tap("BTN_RIGHT_ARROW"));
    EXPECT_EQ(Shown(), 1);
    EXPECT_EQ(TextOf("TxtName"), Train(1).name);
    EXPECT_EQ(TextOf("_trainCost"), std::to_string(Train(1).price));
    ASSERT_TRUE(Tap("BTN_LEFT_ARROW"));
    EXPECT_EQ(Shown(), 0);
    // ClickByName refuses the hidden button, so Tap returns false at once without running the game
    // on.
    EXPECT_FALSE(Tap("BTN_LEFT_ARROW")) << "the left arrow is hidden on the first train";
}

// One balance to try against the price of train 1, and whether the purchase should go through.
struct PurchaseCase {
    const char* what;
    int coinsShort; // how far the balance falls short of the price
    bool bought;
};

class TrainPurchaseTest : public TrainPageFixture, public ::testing::WithParamInterface<PurchaseCase> {};

TEST_P(TrainPurchaseTest, BuyingTakesThePriceOnlyWhenTheBalanceCoversIt) {
    const PurchaseCase c = GetParam();
    const int price = Train(1).price;
    // With a price of 0 the short case would start from a balance of -1, and the exact case would
    // show no coins being taken.
    ASSERT_GT(price, 0);
    // A shortfall of 0 gives exactly the price and should end at 0 coins; a shortfall of 1 gives
    // price - 1, which must come through untouched.
    const int balance = price - c.coinsShort;
    OpenPage([&] {
        prefs::SetInt(keys::totalCoins, balance);
        // Every video counted, so the train is offered for coins.
        prefs::SetInt(keys::WatchVideo(1), Train(1).videos);
    });
    // The page opens on train 0, so one step right brings up train 1, the one whose price and
    // videos were prepared.
    ASSERT_TRUE(Tap("BTN_RIGHT_ARROW"));
    ASSERT_TRUE(Shown("BTN_BUY"));
    EXPECT_FALSE(Shown("BTN_WATCH"));
    ASSERT_TRUE(Tap("BTN_BUY"));
    EXPECT_EQ(Owned(1), c.bought);
    EXPECT_EQ(prefs::Get(keys::totalCoins), c.bought ? 0 : balance);
    // The label is checked apart from the stored balance: the page has to refresh it after a
    // purchase, not just take the coins.
    EXPECT_EQ(TextOf("_totalCoins"), std::to_string(c.bought ? 0 : balance));
    EXPECT_EQ(Shown("BTN_PLAY"), c.bought);
    EXPECT_EQ(Shown("BTN_BUY"), !c.bought);
    EXPECT_EQ(Shown("TEX_LOCK"), !c.bought);
    // TRAINS is stored as one flag per train joined by '#', so the first three characters cover
    // trains 0 and 1: "1#0" before the purchase, "1#1" after it.
    EXPECT_EQ(prefs::Get(keys::TRAINS).substr(0, 3), c.bought ? "1#1" : "1#0");
}

// The two rows sit on either side of the limit: a balance equal to the price is enough, one coin
// less is not.
INSTANTIATE_TEST_SUITE_P(Balances, TrainPurchaseTest,
                         ::testing::Values(PurchaseCase{"ExactlyThePrice", 0, true},
                                           PurchaseCase{"OneCoinShort", 1, false}),
                         CaseName<PurchaseCase>);

TEST_F(TrainPageTest, VideosCountTowardATrainAndTheLastOneBuysIt) {
    const int needed = Train(1).videos;
    // One video is already counted below, so at least two must be needed for the watch button to
    // show at all.
    ASSERT_GE(needed, 2);
    OpenPage([&] {
        prefs::SetInt(keys::totalCoins, Train(1).price);
        prefs::SetInt(keys::WatchVideo(1), 1);
    });
    // Short enough for a whole video to run its course within the half-second waits that follow
    // each tap.
    ads().videoSeconds = 0.2;
    ASSERT_TRUE(Tap("BTN_RIGHT_ARROW"));
    EXPECT_TRUE(Shown("BTN_WATCH"));
    EXPECT_FALSE(Shown("BTN_BUY"));
    EXPECT_EQ(TextOf("TxtWatchCount"), "1/" + std::to_string(needed));

    // A video closed early counts for nothing.
    ads().rewardOutcome = engine::SimulatedAdNetwork::Outcome::Closed;
    // The count stays at the 1 that was saved, so the first video watched to the end below must
    // make it 2.
    ASSERT_TRUE(Tap("BTN_WATCH"));
    RunFor(0.5);
    EXPECT_EQ(prefs::GetInt(keys::WatchVideo(1)), 1);

    ads().rewardOutcome = engine::SimulatedAdNetwork::Outcome::Watched;
    // Stops one short of the last video, which also buys the train and is followed more closely
    // below. If 4 were needed, the rounds would check "2/4" and "3/4"; if 2 were needed, there
    // would be no rounds.
    for (int watched = 2; watched < needed; ++watched) {
        ASSERT_TRUE(Tap("BTN_WATCH"));
        RunFor(0.5);
        EXPECT_EQ(TextOf("TxtWatchCount"), std::to_string(watched) + "/" + std::to_string(needed));
        EXPECT_FALSE(Owned(1));
    }
    ASSERT_TRUE(Tap("BTN_WATCH"));
    // After Tap's half second the last video is either still running or already counted. If
    // neither is true, the press started nothing and the checks below would fail for a less
    // obvious reason.
    ASSERT_TRUE(ads().playing() || prefs::GetInt(keys::WatchVideo(1)) == needed);
    // Small steps end the wait within about 0.05 s of the video's end, early enough to look at the
    // page before the delayed toast appears.
    while (ads().playing()) {
        RunFor(0.05);
    }
    EXPECT_EQ(prefs::GetInt(keys::WatchVideo(1)), needed);
    EXPECT_TRUE(Owned(1));
    // The balance was set to exactly the price, so a correct purchase leaves nothing.
    EXPECT_EQ(prefs::Get(keys::totalCoins), 0) << "the last video buys the train at its price";
    EXPECT_TRUE(Shown("BTN_PLAY"));
    EXPECT_FALSE(Shown("BTN_WATCH"));
    EXPECT_FALSE(Shown("BTN_BUY"));
    const auto& toasts = AdManager::RecentToasts();
    // An earlier toast may be in the list, so it need not be empty; what matters is that the
    // newest is not yet the unlock message.
    EXPECT_TRUE(toasts.empty() || toasts.back() != "Train is Unlocked") << "the toast waits half a second";
    // Longer than the toast's half-second delay, so it must have arrived by now.
    RunFor(0.6);
    ASSERT_FALSE(AdManager::RecentToasts().empty());
    EXPECT_EQ(AdManager::RecentToasts().back(), "Train is Unlocked");
}

// The count is one video short and the balance one coin short. The video completes the count, but
// the purchase it sets off must fail without taking any coins.
TEST_F(TrainPageTest, TheLastVideoWithoutThePriceLeavesTheTrainLocked) {
    const int needed = Train(1).videos;
    OpenPage([&] {
        prefs::SetInt(keys::totalCoins, Train(1).price - 1);
        prefs::SetInt(keys::WatchVideo(1), needed - 1);
    });
    ads().videoSeconds = 0.2;
    ASSERT_TRUE(Tap("BTN_RIGHT_ARROW"));
    ASSERT_TRUE(Tap("BTN_WATCH"));
    RunFor(1.0);
    // The finished video stays counted although the purchase failed, so the player does not have
    // to watch it again.
    EXPECT_EQ(prefs::GetInt(keys::WatchVideo(1)), needed);
    EXPECT_FALSE(Owned(1));
    EXPECT_EQ(prefs::Get(keys::totalCoins), Train(1).price - 1);
    EXPECT_FALSE(Shown("BTN_PLAY"));
}

TEST_F(TrainPageTest, TheLockSaysWhatUnlocksTheTrain) {
    const int needed = Train(1).videos;
    ASSERT_GE(needed, 2);
    OpenPage([] { prefs::SetInt(keys::WatchVideo(1), 1); });
    ASSERT_TRUE(Tap("BTN_RIGHT_ARROW"));
    EXPECT_TRUE(Shown("TEX_LOCK"));
    // One video is already counted, so the label gives the number left, not the total. With 3
    // needed and a price of 500 it would read "Watch 2 videos, then buy for 500"; with 2 needed it
    // would say "1 video".
    EXPECT_EQ(TextOf("LockLabel"), "Watch " + std::to_string(needed - 1) +
                                       (needed - 1 == 1 ? " video" : " videos") + ", then buy for " +
                                       std::to_string(Train(1).price));
    // This goes straight to the store, past the page, so the test steps to train 0 and back before
    // it reads the label for the full count.
    prefs::SetInt(keys::WatchVideo(1), needed);
    ASSERT_TRUE(Tap("BTN_LEFT_ARROW"));
    ASSERT_TRUE(Tap("BTN_RIGHT_ARROW"));
    EXPECT_EQ(TextOf("LockLabel"), "Locked: buy for " + std::to_string(Train(1).price));
}

TEST_F(TrainPageTest, TwoQuickBuyClicksPayForTheTrainOnce) {
    const int price = Train(1).price;
    OpenPage([&] {
        // Enough for two purchases, so a second charge would go through and show up as a balance
        // of 0 instead of one price left.
        prefs::SetInt(keys::totalCoins, 2 * price);
        prefs::SetInt(keys::WatchVideo(1), Train(1).videos);
    });
    ASSERT_TRUE(Tap("BTN_RIGHT_ARROW"));
    // The second click lands before the first has finished (each waits for its click sound).
    ASSERT_TRUE(engine::ClickByName(eng(), "BTN_BUY"));
    // Tap would run half a second and let the first click finish, so this test clicks directly and
    // leaves just 0.1 s between the two.
    RunFor(0.1);
    ASSERT_TRUE(engine::ClickByName(eng(), "BTN_BUY"));
    RunFor(1.0);
    EXPECT_TRUE(Owned(1));
    EXPECT_EQ(prefs::Get(keys::totalCoins), price);
    EXPECT_EQ(TextOf("_totalCoins"), std::to_string(price));
}

TEST_F(TrainPageTest, VideosBeyondTheCountNeitherCountNorPayAgain) {
    const int needed = Train(1).videos;
    const int price = Train(1).price;
    // Coins for three purchases and no video counted in advance. If extra videos paid again, the
    // balance would fall below the two prices expected at the end.
    OpenPage([&] { prefs::SetInt(keys::totalCoins, 3 * price); });
    ads().videoSeconds = 0.2;
    ASSERT_TRUE(Tap("BTN_RIGHT_ARROW"));
    // More presses than videos needed, each one's video watched to the end; the presses after the
    // purchase reach the page's handler as a press on a button that has just gone would.
    for (int press = 0; press < needed + 3; ++press) {
        if (!engine::ClickByName(eng(), "BTN_WATCH")) {
            // Calling the handler directly takes the hidden button out of the picture, so the
            // limit on videos and payments has to hold behind it.
            TrainSelectionHandler::Instance()->WatchVideoClicked();
        }
        // Has to cover the click's delay and the 0.2 s video, so that each press finds the one
        // before it finished.
        RunFor(0.5);
    }
    EXPECT_TRUE(Owned(1));
    EXPECT_EQ(prefs::GetInt(keys::WatchVideo(1)), needed);
    EXPECT_EQ(prefs::Get(keys::totalCoins), 2 * price) << "the train is paid for once";
}

TEST_F(TrainPageTest, ATrainTheListHasNoPlaceForIsRefusedBeforeAnyCoinIsTaken) {
    OpenPage([] { prefs::SetInt(keys::totalCoins, 1000); });
    auto* manager = GameManager::Instance();
    ASSERT_NE(manager, nullptr);
    // Valid places run from 0 to places - 1, so `places` and -1 are the nearest wrong index on
    // each side.
    const int places = static_cast<int>(GameManager::TRAINS.size());
    EXPECT_FALSE(manager->RequestToBuyTrain(100, places, GAME_STATE::TRAIN_SELECTION));
    EXPECT_FALSE(manager->RequestToBuyTrain(100, -1, GAME_STATE::TRAIN_SELECTION));
    // The index is in range and 1000 coins cover the price of 100, which leaves the game state as
    // the reason for refusing.
    EXPECT_FALSE(manager->RequestToBuyTrain(100, 2, GAME_STATE::MAIN_MENU)) << "owned only on the train page";
    EXPECT_EQ(prefs::Get(keys::totalCoins), 1000);

    // More trains in the content than places: the list grows in its stored form, new trains locked.
    GameManager::EnsureTrainSlots(places + 2);
    ASSERT_EQ(static_cast<int>(GameManager::TRAINS.size()), places + 2);
    EXPECT_TRUE(manager->RequestToBuyTrain(100, places + 1, GAME_STATE::TRAIN_SELECTION));
    const std::string stored = prefs::Get(keys::TRAINS);
    // The last four characters are the flags of the two new places: the first is still locked, the
    // second has just been bought.
    EXPECT_EQ(stored.substr(stored.size() - 4), "#0#1") << stored;
    EXPECT_EQ(prefs::Get(keys::totalCoins), 900);
}

// `campaign` and `race` are the run the player was choosing a train for, with both false meaning
// endless; `menuPage` is the menu page the button must ask for.
struct LeaveCase {
    const char* what;
    const char* button;
    bool campaign;
    bool race;
    int menuPage;
};

class TrainPageLeaveTest : public TrainPageFixture, public ::testing::WithParamInterface<LeaveCase> {};

// The menu scene is not part of this test's game: what counts is the page it is asked to open.
TEST_P(TrainPageLeaveTest, BackAndCoinsAskTheMenuForTheirPage) {
    const LeaveCase c = GetParam();
    OpenPage([] { prefs::SetInt(keys::totalCoins, 3000); });
    if (c.race) {
        // As the race page leaves it; leaving the train page before the race gives the fee back.
        ASSERT_TRUE(progress::HoldRaceFee(2500));
        // 3000 less the held fee of 2500. The full 3000 expected at the end can then come about in
        // the race rows only if the fee is given back.
        ASSERT_EQ(prefs::Get(keys::totalCoins), 500);
    }
    // Set after OpenPage, which clears LevelMode and would undo it.
    levelManager::LevelMode = c.campaign;
    GlobalVariables::isMultiPlayerMode = c.race;
    // Emptied first, so that "GameUI" can have come only from the press below.
    GlobalVariables::sSceneToBeLoaded = "";
    ASSERT_TRUE(Tap(c.button));
    EXPECT_EQ(GlobalVariables::iMenuEnableIndex, c.menuPage);
    EXPECT_EQ(GlobalVariables::sSceneToBeLoaded, "GameUI");
    EXPECT_EQ(prefs::Get(keys::totalCoins), 3000);
    // The record of the fee must go along with the refund, or the same fee could be given back a
    // second time.
    EXPECT_FALSE(prefs::HasKey(keys::RaceFeeHeld));
}

// Back leads to a different page for each kind of run (5 campaign, 4 race, 3 endless), while the
// coins button asks for page 2 whatever the run.
INSTANTIATE_TEST_SUITE_P(Buttons, TrainPageLeaveTest,
                         ::testing::Values(LeaveCase{"BackFromTheCampaign", "BTN_BACK", true, false, 5},
                                           LeaveCase{"BackFromARace", "BTN_BACK", false, true, 4},
                                           LeaveCase{"BackFromEndless", "BTN_BACK", false, false, 3},
                                           LeaveCase{"CoinsFromARace", "TEX_COINS_PLUS", false, true, 2},
                                           LeaveCase{"Coins", "TEX_COINS_PLUS", true, false, 2}),
                         CaseName<LeaveCase>);

// Opened from the store on a train of its choosing: back returns to the store, and play keeps
// the train and asks for a mode rather than starting whatever run was chosen last.
TEST_F(TrainPageTest, FromTheStoreItShowsTheTrainPressedAndLeadsBackOrOnToTheModePage) {
    // Both rounds use the same dataDir, so back goes first: play stores train 2 as selected, and
    // that could still be there when the back round expects 0.
    for (const char* button : {"BTN_BACK", "BTN_PLAY"}) {
        SCOPED_TRACE(button);
        OpenPage([] {
            // Trains 0 and 2 are owned, so the page shows the play button for train 2.
            prefs::SetString(keys::TRAINS, "1#0#1#0#0#0#0");
            GlobalVariables::iTrainToShow = 2;
            GlobalVariables::iTrainPageBackPage = menu::Store;
        });
        EXPECT_EQ(Shown(), 2);
        // Stands in for a race chosen earlier. Play must ignore it and go to the menu, where
        // without the store it would go on to loadScene.
        GlobalVariables::loadScene = "MultiPlayerMode";
        GlobalVariables::isMultiPlayerMode = true;
        GlobalVariables::sSceneToBeLoaded = "";
        ASSERT_TRUE(Tap(button));
        EXPECT_EQ(GlobalVariables::sSceneToBeLoaded, "GameUI");
        EXPECT_EQ(GlobalVariables::iMenuEnableIndex,
                  std::string(button) == "BTN_BACK" ? menu::Store : menu::ModeSelection);
        EXPECT_EQ(prefs::Get(keys::SelectedTrain), std::string(button) == "BTN_PLAY" ? 2 : 0);
        EXPECT_EQ(GlobalVariables::iTrainToShow, -1) << "taken once";
    }
}

TEST_F(TrainPageTest, PlayStoresTheTrainAndSendsTheLoadingSceneOnToTheRun) {
    OpenPage([] {
        prefs::SetString(keys::TRAINS, "1#1#1#0#0#0#0");
        prefs::SetInt(keys::SelectedTrain, 2);
    });
    // Play copies this into sSceneToBeLoaded, which is how the loading scene learns where to go.
    GlobalVariables::loadScene = "Game_levels";
    ASSERT_TRUE(Tap("BTN_LEFT_ARROW"));
    ASSERT_TRUE(Shown("BTN_PLAY")) << "train 1 is owned";
    ASSERT_TRUE(Tap("BTN_PLAY"));
    // The page opened on train 2, so a stored 1 shows that play saves the train on view and not
    // the one selected before.
    EXPECT_EQ(prefs::Get(keys::SelectedTrain), 1);
    EXPECT_EQ(GlobalVariables::sSceneToBeLoaded, "Game_levels");
    EXPECT_TRUE(GameManager::Instance()->isCharaterAnimationEnable);
}

TEST_F(TrainPageTest, KeysReachEveryButton) {
    OpenPage([] { prefs::SetInt(keys::totalCoins, 1000000); });
    Key("right");
    EXPECT_EQ(Shown(), 1) << "Right steps to the next train as the arrow does";
    Key("left");
    EXPECT_EQ(Shown(), 0);

    // The focus starts on the primary action and Tab walks the shown buttons in order.
    auto* page = TrainSelectionHandler::Instance();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->focus.focused(), "BTN_PLAY");
    EXPECT_TRUE(Shown("FocusRing"));
    Key("tab");
    EXPECT_EQ(page->focus.focused(), "BTN_BACK") << "from play, Tab wraps round to the top of the page";
    Key("tab");
    EXPECT_EQ(page->focus.focused(), "TEX_COINS_PLUS");
    Key("tab");
    EXPECT_EQ(page->focus.focused(), "BTN_RIGHT_ARROW") << "the hidden left arrow is skipped";
    Key("return");
    EXPECT_EQ(Shown(), 1);
    // Train 1 shows the left arrow as well, so the way back up to the coins button has one stop
    // more than the way down had on train 0.
    Key("up");
    Key("up");
    EXPECT_EQ(page->focus.focused(), "TEX_COINS_PLUS");
    Key("return");
    EXPECT_EQ(GlobalVariables::iMenuEnableIndex, 2);

    // The coins button has left for the menu's store: a fresh page for the back key.
    game.reset();
    OpenPage();
    // Cleared so that the 3 below can only be the back key's doing. OpenPage has switched
    // LevelMode off, which makes this the endless case of the table above.
    GlobalVariables::iMenuEnableIndex = 0;
    input().QueueBack();
    RunFor(0.5);
    EXPECT_EQ(GlobalVariables::iMenuEnableIndex, 3) << "Escape and the pad's B are the back button";
}

// Play, buy and watch share one place: the focus goes with whichever of them shows, without a key.
TEST_F(TrainPageTest, TheFocusFollowsThePageActionFromTrainToTrain) {
    OpenPage([] {
        // Full video count and exactly the price, so train 1 offers the buy button and one press
        // of Return can pay for it.
        prefs::SetInt(keys::totalCoins, Train(1).price);
        prefs::SetInt(keys::WatchVideo(1), Train(1).videos);
    });
    auto* page = TrainSelectionHandler::Instance();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->focus.focused(), "BTN_PLAY");
    Key("right");
    ASSERT_TRUE(Shown("BTN_BUY"));
    EXPECT_EQ(page->focus.focused(), "BTN_BUY") << "train 1 is for sale";
    EXPECT_TRUE(Shown("FocusRing"));
    Key("return");
    ASSERT_TRUE(Owned(1));
    EXPECT_EQ(page->focus.focused(), "BTN_PLAY") << "the bought train is ready to play";
    EXPECT_TRUE(Shown("FocusRing"));
}

// The drag moves the camera's anchor in front of the train shown: 50 screen units per unit, up
// to 2 to either side and from the ground to 3 above where it started. Positions here are the
// input's own (y down); the page reads them with y up, as a phone's screen does.
struct DragCase {
    const char* what;
    glm::vec2 from;
    // Positions the finger passes through, one per frame, not offsets from the one before.
    std::vector<glm::vec2> moves;
    glm::vec2 expectedShift; // along the anchor's local x and y
};

class TrainPageDragTest : public TrainPageFixture, public ::testing::WithParamInterface<DragCase> {
protected:
    // Returns a copy, so a position taken before a drag can be compared with the one after it.
    glm::vec3 Anchor(int train) {
        engine::GameObject* o = eng().Find("TrainFrontViewCameraPos-" + std::to_string(train));
        return o ? o->transform().localPosition : glm::vec3(-999.0f);
    }
    // Steps the game after each event so that the page sees every move in a frame of its own. The
    // finger lifts where it last was, which ends the drag and lets the next call start a new one.
    void Drag(glm::vec2 from, const std::vector<glm::vec2>& moves) {
        input().QueueTouch(1, engine::TouchPhase::Began, from);
        game->Step();
        for (glm::vec2 to : moves) {
            input().QueueTouch(1, engine::TouchPhase::Moved, to);
            game->Step();
        }
        input().QueueTouch(1, engine::TouchPhase::Ended, moves.empty() ? from : moves.back());
        game->Step();
    }
};

TEST_P(TrainPageDragTest, MovesTheAnchorWithinItsRange) {
    const DragCase c = GetParam();
    OpenPage();
    const glm::vec3 start = Anchor(0);
    Drag(c.from, c.moves);
    const glm::vec3 now = Anchor(0);
    EXPECT_NEAR(now.x - start.x, c.expectedShift.x, 1e-4f);
    EXPECT_NEAR(now.y - start.y, c.expectedShift.y, 1e-4f);
    EXPECT_FLOAT_EQ(now.z, start.z);
}

// The centre of a 1280 x 720 screen. An eighth of the width is 160 and a tenth of the height is
// 72, so a drag may start between x = 160 and x = 1120 and below y = 72.
constexpr glm::vec2 kMiddle{640.0f, 360.0f};

// At 50 screen units per unit, 100 to the right gives 2. The 260 upwards would give -5.2 but stops
// at -4.5, the height at which the anchor starts above the ground. In the last row 25 right gives
// 0.5, and 340 down would give 6.8 but is held at 3.
INSTANTIATE_TEST_SUITE_P(
    Drags, TrainPageDragTest,
    ::testing::Values(
        DragCase{"HundredRightIsTheFullRange", kMiddle, {{740.0f, 360.0f}}, {2.0f, 0.0f}},
        DragCase{"FurtherRightStopsAtTheRange", kMiddle, {{1000.0f, 360.0f}}, {2.0f, 0.0f}},
        DragCase{"LeftInSmallSteps", kMiddle, {{615.0f, 360.0f}, {590.0f, 360.0f}}, {-1.0f, 0.0f}},
        DragCase{"DownLiftsTheAnchor", kMiddle, {{640.0f, 410.0f}}, {0.0f, 1.0f}},
        DragCase{"UpStopsAtTheGround", kMiddle, {{640.0f, 100.0f}}, {0.0f, -4.5f}},
        DragCase{"StartedInTheLeftEighth", {150.0f, 360.0f}, {{250.0f, 360.0f}}, {0.0f, 0.0f}},
        DragCase{"StartedInTheRightEighth", {1130.0f, 360.0f}, {{1030.0f, 360.0f}}, {0.0f, 0.0f}},
        DragCase{"StartedInTheTopTenth", {640.0f, 60.0f}, {{740.0f, 100.0f}}, {0.0f, 0.0f}},
        DragCase{"StartedOnTheEdgeOfTheArea", {160.0f, 360.0f}, {{210.0f, 360.0f}}, {1.0f, 0.0f}},
        // Its first move out of the area counts; from out there nothing does until the finger lifts.
        DragCase{"LeavingTheAreaStopsTheDrag", kMiddle, {{665.0f, 700.0f}, {640.0f, 360.0f}}, {0.5f, 3.0f}}),
    CaseName<DragCase>);

TEST_F(TrainPageDragTest, StepToANeighbourPutsItsAnchorBackAndLocksTheDragForASecond) {
    OpenPage();
    const glm::vec3 start = Anchor(0);
    Drag(kMiddle, {{740.0f, 360.0f}});
    // Makes sure the drag took effect; otherwise the anchor would match `start` below without
    // having been put back.
    ASSERT_NE(Anchor(0).x, start.x);
    ASSERT_TRUE(Tap("BTN_RIGHT_ARROW"));
    EXPECT_EQ(Anchor(0), start) << "train 0 is the neighbour of train 1";

    const glm::vec3 before = Anchor(1);
    Drag(kMiddle, {{740.0f, 360.0f}});
    EXPECT_EQ(Anchor(1), before) << "a quarter of a second after the change the drag is still locked";
    // Together with the time already run since the step, this outlasts the one-second lock, so the
    // same drag now moves the anchor its full 2 units.
    RunFor(1.0);
    Drag(kMiddle, {{740.0f, 360.0f}});
    EXPECT_NEAR(Anchor(1).x - before.x, 2.0f, 1e-4f);
}

} // namespace
