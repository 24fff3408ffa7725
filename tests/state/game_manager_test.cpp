/*
 * Checks how the game manager loads, spends and saves the player's progress, and how page switches
 * are recorded. The manager tests run on the engine fixture, which resets the process-wide values
 * and opens an empty store, and they compare two places: the saved keys and the static copies on
 * GameManager. Whether a test seeds the store before or after it creates the manager matters,
 * because creation is when the saved values are read in. The game state test at the end runs
 * without the fixture and prepares the shared statics itself.
 */
#include <gtest/gtest.h>

#include "ads/ad_manager.h"
#include "frontend/train_selection_handler.h"
#include "scenes/startup_scene.h"
#include "state/game_manager.h"
#include "state/game_states.h"
#include "state/prefs.h"
#include "support/fixture.h"

namespace {

using testing_support::EngineFixture;

class GameManagerTest : public EngineFixture {
protected:
    GameManager* CreateManager() {
        GameObject* o = engine->CreateObject("GameManager");
        return o->AddComponent<GameManager>();
    }
    using GameObject = engine::GameObject;
};

TEST_F(GameManagerTest, FreshInstallWritesTheStartingKeys) {
    CreateManager();
    EXPECT_EQ(prefs::Get(keys::TRAINS), "1#0#0#0#0#0#0#0#0#0#0#0#0#0#0");
    EXPECT_EQ(prefs::Get(keys::PlayerPref), -1);
    // The fallback of 99 tells a stored 0 from an absent key: a counter that was never written
    // would read 99 here.
    for (auto key : {keys::iShareRateCounter, keys::stationCount, keys::distance, keys::unlockTrain}) {
        EXPECT_TRUE(prefs::HasKey(key)) << key.name;
        EXPECT_EQ(prefs::GetInt(key.name, 99), 0) << key.name;
    }
    // The balance is not among the starting keys, so the 0 in the static copy does not come from a
    // saved value.
    EXPECT_FALSE(prefs::HasKey(keys::totalCoins));
    EXPECT_EQ(GameManager::totalCoins, 0);
    ASSERT_EQ(GameManager::TRAINS.size(), 15u);
    EXPECT_EQ(GameManager::TRAINS[0], "1");
    EXPECT_EQ(GameStates::currentState, GAME_STATE::MAIN_MENU);
}

TEST_F(GameManagerTest, SavedProgressIsReadBackAndCountersAreNotReset) {
    // This is the value a fresh install leaves behind, so the manager meets a save that has
    // already been through its first start and must keep the counters.
    prefs::SetInt(keys::PlayerPref, -1);
    prefs::SetInt(keys::stationCount, 7);
    prefs::SetInt(keys::totalCoins, 1234);
    prefs::SetString(keys::TRAINS, "1#1#0#0#0#0#0#0#0#0#0#0#0#0#0");
    GameManager* gm = CreateManager();
    EXPECT_EQ(gm->stationCount, 7);
    EXPECT_EQ(GameManager::totalCoins, 1234);
    EXPECT_EQ(GameManager::TRAINS[1], "1");
}

struct PurchaseCase {
    int balance;
    int price;
    bool bought;
    int balanceAfter;
};

class PurchaseTest : public GameManagerTest, public ::testing::WithParamInterface<PurchaseCase> {};

TEST_P(PurchaseTest, BuysOnlyWhenTheBalanceCoversThePrice) {
    const PurchaseCase c = GetParam();
    GameManager* gm = CreateManager();
    // The balance is stored after the manager has started, so the purchase has to judge the stored
    // value and not what was read at creation.
    prefs::SetInt(keys::totalCoins, c.balance);
    EXPECT_EQ(gm->RequestToBuyTrain(c.price, 3, GAME_STATE::TRAIN_SELECTION), c.bought);
    EXPECT_EQ(prefs::Get(keys::totalCoins), c.balanceAfter);
    EXPECT_EQ(GameManager::TRAINS[3], c.bought ? "1" : "0");
    EXPECT_EQ(prefs::Get(keys::TRAINS),
              c.bought ? "1#0#0#1#0#0#0#0#0#0#0#0#0#0#0" : "1#0#0#0#0#0#0#0#0#0#0#0#0#0#0");
}

// The cases sit on the edge of the comparison: 5000 against 5000 buys and leaves 0, while 4999 is
// one short and stays untouched. A price of 0 with a balance of 0 also buys, so an equal balance
// is enough.
INSTANTIATE_TEST_SUITE_P(Balances, PurchaseTest,
                         ::testing::Values(PurchaseCase{5000, 5000, true, 0},
                                           PurchaseCase{4999, 5000, false, 4999},
                                           PurchaseCase{9000, 5000, true, 4000},
                                           PurchaseCase{0, 0, true, 0}));

TEST_F(GameManagerTest, OwnershipChangesOnlyOnTheTrainSelectionPage) {
    GameManager* gm = CreateManager();
    // Train 2 starts locked, so a change let through from one of these pages would show as "1" at
    // once.
    for (GAME_STATE s :
         {GAME_STATE::MAIN_MENU, GAME_STATE::STORE_PAGE, GAME_STATE::INGAME, GAME_STATE::LEVEL_COMPLETE}) {
        gm->SetCurrentValueToDB(2, s);
        EXPECT_EQ(GameManager::TRAINS[2], "0");
    }
    EXPECT_EQ(prefs::Get(keys::TRAINS), "1#0#0#0#0#0#0#0#0#0#0#0#0#0#0");
    gm->SetCurrentValueToDB(99, GAME_STATE::TRAIN_SELECTION); // out of range: logged, nothing changes
    EXPECT_EQ(GameManager::TRAINS.size(), 15u);
}

TEST_F(GameManagerTest, UnlockingTrainOneOrFourCountsTenEveryTime) {
    GameManager* gm = CreateManager();
    gm->RequestToUnlockTrain(1, GAME_STATE::TRAIN_SELECTION);
    gm->RequestToUnlockTrain(1, GAME_STATE::TRAIN_SELECTION);
    gm->RequestToUnlockTrain(4, GAME_STATE::TRAIN_SELECTION);
    gm->RequestToUnlockTrain(2, GAME_STATE::TRAIN_SELECTION);
    // Train 1 twice and train 4 once give 10 + 10 + 10 = 30. Train 2 becomes owned as well but
    // adds nothing to the counter.
    EXPECT_EQ(prefs::Get(keys::unlockTrain), 30);
    EXPECT_EQ(prefs::Get(keys::TRAINS), "1#1#1#0#1#0#0#0#0#0#0#0#0#0#0");
}

TEST_F(GameManagerTest, TheTrainPageRefreshesWhenATrainBecomesOwned) {
    GameManager* gm = CreateManager();
    auto* page = engine->CreateObject("TrainPage")->AddComponent<TrainSelectionHandler>();
    prefs::SetInt(keys::totalCoins, 100);
    const int opened = page->resetCount; // the page refreshes itself once as it opens
    gm->RequestToBuyTrain(100, 5, GAME_STATE::TRAIN_SELECTION);
    EXPECT_EQ(page->resetCount, opened + 1);
}

TEST_F(GameManagerTest, ASecondManagerIsRemovedButRefreshesTheCaches) {
    engine->RegisterScene({"A", 0, [](engine::Engine& e) {
                               AddGameManagerObject(e);
                           }});
    engine->RegisterScene({"B", 1, [](engine::Engine& e) {
                               AddGameManagerObject(e);
                           }});
    engine->LoadScene("A");
    GameManager* first = GameManager::Instance();
    ASSERT_NE(first, nullptr);
    // The store is changed behind the first manager's back, so its static copies are out of date
    // when scene B loads.
    prefs::SetInt(keys::totalCoins, 777);
    prefs::SetString(keys::TRAINS, "1#0#1#0#0#0#0#0#0#0#0#0#0#0#0");
    engine->LoadScene("B");
    // The frame gives the second manager's removal time to finish before the managers are counted.
    Run(1);
    EXPECT_EQ(GameManager::Instance(), first);
    EXPECT_EQ(engine->FindObjectsOfType<GameManager>().size(), 1u);
    EXPECT_EQ(GameManager::totalCoins, 777);
    EXPECT_EQ(GameManager::TRAINS[2], "1");
}

TEST_F(GameManagerTest, RaceEntryFeeIsPaidOnlyWhenCovered) {
    CreateManager();
    // A paid entry loads this scene, so it has to be registered first; one plain object is content
    // enough for the scene name check.
    engine->RegisterScene({"TrainSelectionPage", 4, [](engine::Engine& e) {
                               e.CreateObject("page");
                           }});
    // One coin short of the 2500 fee: the refusal must leave both the balance and the chosen path
    // as they were.
    prefs::SetInt(keys::totalCoins, 2499);
    EXPECT_FALSE(GameManager::RequestTopayEntryFee(2500, 201, 1));
    EXPECT_EQ(AdManager::RecentToasts().back(), "Not Enough Coins...Play Career Mode");
    EXPECT_EQ(GameManager::pathIndex, 0);
    EXPECT_EQ(prefs::Get(keys::totalCoins), 2499);

    // The store and the static copy both start at 5000, so finding 0 in each afterwards shows that
    // the payment updated both.
    prefs::SetInt(keys::totalCoins, 5000);
    GameManager::totalCoins = 5000;
    EXPECT_TRUE(GameManager::RequestTopayEntryFee(5000, 202, 1));
    EXPECT_EQ(prefs::Get(keys::totalCoins), 0);
    EXPECT_EQ(GameManager::totalCoins, 0) << "the one writer of the balance keeps its copy current";
    EXPECT_EQ(prefs::GetInt(keys::RaceFeeHeld.name, -1), 5000) << "held until the race starts";
    EXPECT_EQ(GameManager::pathIndex, 1);
    EXPECT_EQ(GameManager::multiplayerEntryFee, 5000);
    EXPECT_EQ(engine->activeSceneName(), "TrainSelectionPage");
}

TEST(GameStatesTest, FirstRegistrationWinsAndSwitchingKeepsThePrevious) {
    int calls = 0;
    // The handler map is static and the first registration wins, so a handler left by an earlier
    // test would shut out the one registered below.
    GameStates::States.clear();
    GameStates::RegisterStates(GAME_STATE::STORE_PAGE, [&] { calls += 1; });
    // The second handler adds 100 so that the total tells which one ran: 1 means the first was
    // kept, 100 that it was replaced.
    GameStates::RegisterStates(GAME_STATE::STORE_PAGE, [&] { calls += 100; });
    GameStates::States[GAME_STATE::STORE_PAGE]();
    EXPECT_EQ(calls, 1);
    GameStates::currentState = GAME_STATE::MAIN_MENU;
    GameStates::SetCurrentStateTO(GAME_STATE::STORE_PAGE);
    EXPECT_EQ(GameStates::previousState, GAME_STATE::MAIN_MENU);
    EXPECT_EQ(GameStates::currentState, GAME_STATE::STORE_PAGE);
    EXPECT_EQ(calls, 1) << "switching looks the handler up but does not call it";
}

} // namespace
