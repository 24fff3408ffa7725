// A whole race, driven by the autopilot through the player's controls.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/ui/text.h"
#include "race/race_content.h"
#include "race/race_scene_fixture.h"
#include "state/prefs.h"
#include "state/scene_refs.h"

namespace {

using testing_support::RaceSceneFixture;

/// The same race in each landscape: the scenery is only to look at, so it changes nothing of the
/// outcome, and the landscape asked for is the one raced in.
class RaceInEachLandscape : public RaceSceneFixture, public testing::WithParamInterface<int> {};

TEST_P(RaceInEachLandscape, AutopilotRaceWithAFixedSeedEndsWithTheWinnerPaid) {
    StartRace(4, true, 30.0, GetParam());
    ASSERT_TRUE(RunUntil([this] { return GamePlayManager::Instance() && gpm().ResultName(); }, 400.0));
    const nlohmann::json report = game->StateJson();
    EXPECT_EQ(report["theme"], GetParam());
    EXPECT_TRUE(
        ThemesPathHandler::Instance()->_themesInfo[static_cast<size_t>(GetParam())].theme->activeSelf());
    EXPECT_EQ(report["winner"], "player");
    EXPECT_EQ(report["signals_run"], 0);
    EXPECT_GT(report["opponent_distance_km"].get<double>(), 0.3);
    EXPECT_GE(report["opponent_skill"].get<int>(), 1);
    EXPECT_EQ(prefs::Get(keys::totalCoins), RaceContent::Get().races.front().prize);
    EXPECT_TRUE(CanvasShown("LevelComplete"));
    // The popup shows the prize and the balance; a race wins no stars, points or distance.
    for (const char* campaignOnly :
         {"LC_Star1", "LC_StarSlot3", "LC_XPLabel", "_LC_Distance", "LC_DoubleReward"}) {
        const engine::GameObject* o = scene_refs::FindOptional(game->engine(), campaignOnly);
        EXPECT_TRUE(o && !o->activeSelf()) << campaignOnly << " shows in a race's result";
    }
    const engine::GameObject* label = game->engine().Find("LC_RewardLabel");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetComponent<engine::Text>()->text, "Prize");
    const engine::GameObject* balance = game->engine().Find("LC_TotalLabel");
    ASSERT_NE(balance, nullptr);
    EXPECT_EQ(balance->GetComponent<engine::Text>()->text, "Balance with prize");
    RunFor(2.0); // the count-up ends on the balance the prize made
    EXPECT_EQ(game->engine().Find("LC_TotalCoins")->GetComponent<engine::Text>()->text,
              std::to_string(RaceContent::Get().races.front().prize));
}

INSTANTIATE_TEST_SUITE_P(Landscapes, RaceInEachLandscape, testing::Range(0, 5));

} // namespace
