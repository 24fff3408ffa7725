/*
 * Checks the page where the player pays coins to enter one of three races or earns coins by
 * watching a video. The fixture seeds the balance, builds the page on a bare engine, and replaces
 * the page's two hooks: page requests are collected in a list instead of being carried out, and
 * the clock returns a fixed time. The tests then tap buttons by name or send keys, and read the
 * outcome from the preferences, labels, toasts and active scene. Since the page reads the
 * preferences when it is shown, a test that changes them afterwards has to hide and show the page
 * again.
 */
#include <ctime>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "frontend/mode_level_pages_fixture.h"
#include "race/multiplayer_selection_page.h"
#include "race/race_content.h"
#include "state/game_manager.h"
#include "state/prefs.h"

namespace {

using Outcome = engine::SimulatedAdNetwork::Outcome;

// Open has to run first in each test, because page is null until then and Reshow and the label
// helpers use it unchecked.
class RaceSelectionTest : public testing_support::MenuPageFixture {
protected:
    // Registers a minimal TrainSelectionPage scene, so that a paid fee has somewhere to lead and
    // the tests can recognise it by name.
    void Open(int coins) {
        engine->RegisterScene({"TrainSelectionPage", 5, [](engine::Engine& e) {
                                   e.CreateObject("TrainPage");
                               }});
        // The balance is stored before the page is built, so its first showing already has the
        // right coins.
        prefs::Set(keys::totalCoins, coins);
        UiBuilder ui(*engine);
        page = BuildRaceSelectionPage(ui, Canvas());
        page->requestPage = [this](int p) {
            pages.push_back(p);
        };
        // The hook reads the fixture's own now, so the age of a stored time does not depend on
        // when the test runs. Both hooks are in place before the first frames run.
        page->now = [this] {
            return now;
        };
        Run(2);
    }
    std::string Label() { return page->FreeCashText->text; }
    bool FreeCashShown() { return Shown("freecash"); }
    /// `hours` before now as the store would hold it.
    std::string HoursAgo(double hours) {
        // Fractions of an hour are kept to the second: 23.5 hours become 84600 seconds.
        const std::time_t t = now - static_cast<std::time_t>(hours * 3600.0);
        std::tm tm{};
        // The time is written as local time, with no zone in the text.
        localtime_r(&t, &tm);
        char text[32];
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
        return text;
    }
    // Makes the existing page read the preferences again. No frame is run, so callers rely on the
    // refresh happening during activation itself.
    void Reshow() {
        page->gameObject().SetActive(false);
        page->gameObject().SetActive(true);
    }

    MultiplayerSelectionPage* page = nullptr;
    std::time_t now = 1'780'000'000;
};

// The last two fields are what GameManager should hold after the press, not what the button costs:
// a refused press expects race 0 and fee 0, whichever race was chosen.
struct FeeCase {
    const char* button;
    int coins;
    bool paid;
    int raceIndex;
    int fee;
};

class EntryFeeTest : public RaceSelectionTest, public ::testing::WithParamInterface<FeeCase> {};

// A press either takes the whole fee and loads the train scene, or leaves the balance alone and
// shows a toast. With 12000 coins the 10000 race leaves 2000; with 2499 the 2500 race leaves 2499.
TEST_P(EntryFeeTest, IsPaidOnlyInFullAndLeadsToTheTrainPage) {
    const FeeCase& c = GetParam();
    Open(c.coins);
    ASSERT_TRUE(Tap(c.button, 0.5));
    EXPECT_EQ(prefs::Get(keys::totalCoins), c.paid ? c.coins - c.fee : c.coins);
    EXPECT_EQ(GameManager::pathIndex, c.raceIndex);
    EXPECT_EQ(GameManager::multiplayerEntryFee, c.fee);
    // Comparing the two truth values checks both directions: the scene changes when the fee is
    // paid and stays when it is not. The toast is checked the same way, the other way round.
    EXPECT_EQ(engine->activeSceneName() == "TrainSelectionPage", c.paid);
    EXPECT_EQ(Toasted("Not Enough Coins...Play Career Mode"), !c.paid);
    if (!c.paid) {
        EXPECT_EQ(page->_totalCoins->text, std::to_string(c.coins));
    }
}

// Each race is tried with enough coins and with one coin too few, so the check must accept a
// balance equal to the fee.
INSTANTIATE_TEST_SUITE_P(
    Races, EntryFeeTest,
    ::testing::Values(FeeCase{"BTN_500", 2500, true, 0, 2500}, FeeCase{"BTN_500", 2499, false, 0, 0},
                      FeeCase{"BTN_750", 5000, true, 1, 5000}, FeeCase{"BTN_750", 4999, false, 0, 0},
                      FeeCase{"BTN_1000", 12000, true, 2, 10000}, FeeCase{"BTN_1000", 9999, false, 0, 0}));

TEST_F(RaceSelectionTest, AFeeTheBalanceDoesNotCoverIsShownOutOfReachAndAPressSaysWhy) {
    const std::vector<RaceOffer>& races = MultiplayerSelectionPage::Races();
    ASSERT_EQ(races.size(), 3u);
    const int coins = races[0].entryFee; // the first race only
    Open(coins);
    // Opacity marks whether a fee is within reach: a full 1 when the balance covers it, under 0.5
    // when it does not.
    const auto alpha = [this](size_t i) {
        return page->feeButtons.at(i)->gameObject().GetComponent<engine::Image>()->color.a;
    };
    EXPECT_EQ(alpha(0), 1.0f);
    EXPECT_LT(alpha(1), 0.5f);
    EXPECT_LT(alpha(2), 0.5f);
    // Still pressable, to say why nothing happens.
    ASSERT_TRUE(Tap(races[2].button, 0.5));
    EXPECT_TRUE(Toasted("Not Enough Coins...Play Career Mode"));
    EXPECT_EQ(prefs::Get(keys::totalCoins), coins);
    // More coins put the next race in reach as soon as the page shows them.
    prefs::Set(keys::totalCoins, races[1].entryFee);
    Reshow();
    EXPECT_EQ(alpha(1), 1.0f);
}

// The offers, the page's prize texts and the race content are matched by position, so all three
// must keep the same order. The fee on a button is the bare number, while the prize carries a word
// in front.
TEST_F(RaceSelectionTest, EachCardShowsTheFeeAndPrizeOfItsRaceInTheRaceContent) {
    const std::vector<RaceTerms>& terms = RaceContent::Get().races;
    ASSERT_EQ(MultiplayerSelectionPage::Races().size(), 3u);
    ASSERT_GE(terms.size(), 3u);
    Open(0);
    std::vector<int> indices;
    for (size_t i = 0; i < MultiplayerSelectionPage::Races().size(); ++i) {
        const RaceOffer& race = MultiplayerSelectionPage::Races()[i];
        SCOPED_TRACE(race.button);
        indices.push_back(race.RaceIndex());
        EXPECT_EQ(race.entryFee, terms[i].fee);
        EXPECT_EQ(race.prize, terms[i].prize);
        EXPECT_EQ(page->prizeTexts[i]->text, "Prize " + std::to_string(terms[i].prize));
        EXPECT_EQ(TextOf(race.button), std::to_string(terms[i].fee));
    }
    EXPECT_EQ(indices, (std::vector<int>{0, 1, 2})) << "the version of each race names its index";
}

// The coins arrive before the toast: 100 becomes 2600 with no toast yet, and another half second
// brings it. A second video straight after takes the balance to 5100.
TEST_F(RaceSelectionTest, AWatchedVideoAddsCoinsAndAToastHalfASecondLater) {
    Open(100);
    ads().rewardOutcome = Outcome::Watched;
    ASSERT_TRUE(Tap("freecash", 0.3));
    RunFor(ads().videoSeconds + 0.2);
    EXPECT_EQ(prefs::Get(keys::totalCoins), 2600);
    EXPECT_EQ(page->_totalCoins->text, "2600");
    EXPECT_FALSE(Toasted(MultiplayerSelectionPage::kFreeCoinsToast));
    RunFor(0.5);
    EXPECT_TRUE(Toasted(MultiplayerSelectionPage::kFreeCoinsToast));

    // Nothing records the claim: the button works again at once.
    ASSERT_TRUE(FreeCashShown());
    ASSERT_TRUE(Tap("freecash", 0.3));
    RunFor(ads().videoSeconds + 0.8);
    EXPECT_EQ(prefs::Get(keys::totalCoins), 5100);
}

class UnwatchedVideoTest : public RaceSelectionTest, public ::testing::WithParamInterface<Outcome> {};

// The wait runs a full second past the video's length, long enough for a late reward or its
// delayed toast to show up if either were given.
TEST_P(UnwatchedVideoTest, AddsNothing) {
    Open(100);
    ads().rewardOutcome = GetParam();
    ASSERT_TRUE(Tap("freecash", 0.3));
    RunFor(ads().videoSeconds + 1.0);
    EXPECT_EQ(prefs::Get(keys::totalCoins), 100);
    EXPECT_EQ(page->_totalCoins->text, "100");
    EXPECT_FALSE(Toasted(MultiplayerSelectionPage::kFreeCoinsToast));
}

INSTANTIATE_TEST_SUITE_P(Outcomes, UnwatchedVideoTest,
                         ::testing::Values(Outcome::Closed, Outcome::Unavailable));

// The two keys act separately. IsGameInstalling changes the label to "claim", and
// FreeCashAddedTime hides the button until 24 hours have passed: 23.5 hours hides it and exactly
// 24 shows it. A time that cannot be read counts as no wait at all.
TEST_F(RaceSelectionTest, TheFreeCoinsButtonReadsTheTwoKeysEachShowing) {
    Open(0);
    EXPECT_EQ(Label(), "Free 2500 coins");
    EXPECT_TRUE(FreeCashShown());

    struct Case {
        std::string installing; // "" leaves the key out
        std::string addedTime;
        std::string label;
        bool shown;
    };
    const Case cases[] = {
        {"1", "", "claim", true},
        {"", HoursAgo(23.5), "Free 2500 coins", false},
        {"", HoursAgo(24.0), "Free 2500 coins", true},
        {"yes", HoursAgo(72.0), "claim", true},
        {"", "not a time", "Free 2500 coins", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.installing + " / " + c.addedTime);
        // Both keys are removed first, so a row that leaves one out does not inherit it from the
        // row before.
        store->DeleteKey(keys::IsGameInstalling);
        store->DeleteKey(keys::FreeCashAddedTime);
        if (!c.installing.empty()) {
            prefs::SetString(keys::IsGameInstalling, c.installing);
        }
        if (!c.addedTime.empty()) {
            prefs::Set(keys::FreeCashAddedTime, c.addedTime);
        }
        Reshow();
        EXPECT_EQ(Label(), c.label);
        EXPECT_EQ(FreeCashShown(), c.shown);
    }
}

TEST_F(RaceSelectionTest, BackStoreAndCoinButtonsSwitchPages) {
    Open(0);
    ASSERT_TRUE(Tap("BTN_BACK"));
    ASSERT_TRUE(Tap("BTN_STORE"));
    ASSERT_TRUE(Tap("TEX_COINS_PLUS"));
    page->OnClickComplete("BTN_2000");
    // Four actions give three requests: the BTN_2000 call asks for no page and, as the next check
    // shows, adds no coins.
    EXPECT_EQ(pages, (std::vector<int>{menu::ModeSelection, menu::Store, menu::Store}));
    EXPECT_EQ(prefs::Get(keys::totalCoins), 0);
}

TEST_F(RaceSelectionTest, KeysReachTheRacesAndBackOut) {
    Open(3000);
    Key("tab"); // the first key shows the ring on the cheapest race
    EXPECT_TRUE(RingAround("BTN_500"));
    Key("escape");
    EXPECT_EQ(pages, std::vector<int>{menu::ModeSelection});
    // The escape before only recorded a page request, so the page is still up and the ring still
    // on BTN_500. Return therefore pays 2500 of the 3000 coins.
    Key("return", 0.5);
    EXPECT_EQ(prefs::Get(keys::totalCoins), 500);
    EXPECT_EQ(engine->activeSceneName(), "TrainSelectionPage");
}

} // namespace
