// The menu's daily gift and offline earnings across restarts of the game on chosen days, driven
// by scripts that tap the popups' buttons as a player would.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ads/ad_manager.h"
#include "engine/core/wall_clock.h"
#include "engine/settings/settings_store.h"
#include "state/prefs.h"
#include "support/fixture.h"

namespace {

using nlohmann::json;
using testing_support::TempDir;

/// One start of the game from the start-up scene at `now`, playing `script`; the switches of the
/// daily gift and the offline earnings are on, as the shipped configuration has them.
std::vector<json> StartAt(const TempDir& dir, const std::string& now, const std::string& script,
                          double seconds) {
    app::Options options = testing_support::PlainGameOptions();
    options.dataDir = dir.path().string();
    options.scene = "Startup";
    options.seconds = seconds;
    options.now = engine::WallClock::ParseIso(now);
    std::vector<json> states = testing_support::PlayScript(options, script, [] {
        AdManager::M_Ad_Configs.DailyGiftsPopDesign = 1.0f;
        AdManager::M_Ad_Configs.OfflineEarningsPopDesign = 1.0f;
    });
    // The follow button stands on the menu whatever the day; these runs look at the day's popups.
    for (json& state : states) {
        json& popups = state["popups"];
        popups.erase(std::remove(popups.begin(), popups.end(), json("SocialBtnsController")), popups.end());
    }
    return states;
}

const char* kLookAtTheMenu = "0 await BTN_PLAY 10\n1 state\n";
/// Waits for a popup's claim, looks, claims, and looks again once it has closed.
const char* kClaimOnTheMenu = "0 await Claim 10\n0 state\n0.3 click Claim\n2 state\n";

TEST(RewardRunsTest, TheGiftComesADayAfterTheFirstStartAndTheOfflineEarningsHoursLater) {
    TempDir dir;
    std::vector<json> s = StartAt(dir, "2027-03-01T09:00:00", kLookAtTheMenu, 8.0);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0]["popups"], json::array()) << "the first start only dates the save";

    s = StartAt(dir, "2027-03-02T09:00:00", kClaimOnTheMenu, 10.0);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0]["popups"], json::array({"DailyGiftPage"}));
    EXPECT_EQ(s[1]["total_coins"].get<int>() - s[0]["total_coins"].get<int>(), 1000);
    EXPECT_EQ(s[1]["toasts"], json::array({"1000 coins added successfully"}));
    EXPECT_EQ(s[1]["popups"], json::array()) << "the gift closes after its claim";

    s = StartAt(dir, "2027-03-02T15:30:00", kClaimOnTheMenu, 10.0);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0]["popups"], json::array({"OfflineEarningsPage"}));
    EXPECT_EQ(s[0]["offline_hours"], 5) << "30.5 h since the first start pay five hours at most";
    EXPECT_EQ(s[1]["total_coins"].get<int>() - s[0]["total_coins"].get<int>(), 1000);

    s = StartAt(dir, "2027-03-02T16:00:00", kLookAtTheMenu, 8.0);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0]["popups"], json::array()) << "half an hour after the earnings nothing is due";
    EXPECT_TRUE(s[0]["offline_hours"].is_null());
}

TEST(RewardRunsTest, TheBackKeyClosesTheGiftOnlyOnceItsCloseButtonIsThere) {
    TempDir dir;
    StartAt(dir, "2027-03-01T09:00:00", kLookAtTheMenu, 8.0);
    const std::vector<json> s = StartAt(dir, "2027-03-02T10:00:00", R"(
0 await ClaimDouble 10
0 key escape tap
0.5 state
2.5 key escape tap
3 state
)",
                                        12.0);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0]["popups"], json::array({"DailyGiftPage"})) << "closing comes only after the claims";
    EXPECT_EQ(s[1]["popups"], json::array());
    EXPECT_EQ(s[1]["total_coins"], 0) << "closed without a claim, the gift pays nothing";
}

TEST(RewardRunsTest, TheTrainPagePaintsAnOwnedTrainInAnUnlockedLivery) {
    TempDir dir;
    app::Options options = testing_support::PlainGameOptions();
    options.dataDir = dir.path().string();
    options.scene = "TrainSelectionPage";
    options.seconds = 4.0;
    testing_support::PlayScript(options, "0 await BTN_PAINT 3\n0.3 click BTN_PAINT\n0.3 click BTN_PAINT\n",
                                [] {
                                    prefs::SetInt("Sportbike_1", 1);
                                    prefs::SetInt("Sportbike_2", 1);
                                });
    auto store = engine::SettingsStore::Open(dir.path().string());
    EXPECT_EQ(store->GetInt("TrainLivery_0", 0), 2) << "the second press chose the second scheme";
}

} // namespace
