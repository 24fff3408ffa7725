// How whole runs of the first campaign level end, and what they leave in the saved progress:
// one driven well by the autopilot, one where nobody touches the controls.
// (A failure's distance rounding is in the run suite; here the train never moves.)

#include <nlohmann/json.hpp>

#include "run/game_scene_fixture.h"
#include "run/level_data.h"
#include "state/prefs.h"

using testing_support::GameSceneFixture;

namespace {

// Adds nothing to the fixture; the type exists because TEST_F takes the suite's name from it.
class LevelResultRunTest : public GameSceneFixture {};

TEST_F(LevelResultRunTest, TheAutopilotWinsLevelOneWithThreeStarsAndTheWinIsSaved) {
    StartScene(/*autopilot=*/true);
    const int reward = gpm()._scrLevelData->mi_CoinReward3;
    const bool complete =
        RunUntil([] { return GlobalVariables::mGameState == eGAME_STATE::LevelComplete; }, 300.0);
    RunFor(2.5); // the popup fills in and counts up
    const nlohmann::json report = game->StateJson();
    ASSERT_TRUE(complete) << report.dump();
    EXPECT_EQ(report["result"], "LevelComplete");
    EXPECT_EQ(report["stars"], 3) << report.dump();
    EXPECT_EQ(report["coins_awarded"], reward);
    EXPECT_EQ(report["signals_run"], 0);
    EXPECT_EQ(report["horns_missed"], 0);
    EXPECT_GT(report["timer_seconds"].get<double>(), 0.0);
    EXPECT_EQ(report["popups"], nlohmann::json::array({"LevelComplete"}));

    EXPECT_EQ(prefs::GetInt(keys::StarsGainedInEachLevel(1)), 3);
    EXPECT_EQ(prefs::Get(keys::TotalStarsGainedInAllLevels), 3);
    EXPECT_EQ(prefs::Get(keys::TotalLevelsToUnlock), 2);
    EXPECT_EQ(prefs::Get(keys::totalCoins), reward);
    EXPECT_EQ(prefs::Get(keys::distance), 0) << "only a failure adds distance";
    EXPECT_EQ(TextOf("LC_RewardEarned"), std::to_string(reward));
    for (const char* star : {"LC_Star1", "LC_Star2", "LC_Star3"}) {
        EXPECT_TRUE(AnyObject(star)->activeInHierarchy()) << star;
    }
}

TEST_F(LevelResultRunTest, ALevelNobodyDrivesFailsOnTimeAndKeepsOnlyTheDistance) {
    StartScene(/*autopilot=*/false, 1, "Game_levels", /*fps=*/30.0);
    const double allowed = GameTimerHandler::Instance()->mf_LevelCompleteTimer;
    ASSERT_GT(allowed, 0.0);
    const double start = game->simSeconds();
    const bool failed =
        RunUntil([] { return GlobalVariables::mGameState == eGAME_STATE::LevelFailed; }, allowed + 5.0);
    ASSERT_TRUE(failed) << game->StateJson().dump();
    EXPECT_NEAR(game->simSeconds() - start, allowed, 0.1) << "failed when the time ran out, not before";
    RunFor(3.0);
    const nlohmann::json report = game->StateJson();
    EXPECT_EQ(report["result"], "LevelFailed");
    EXPECT_EQ(report["stars"], 0);
    EXPECT_EQ(report["timer_seconds"], 0.0);
    EXPECT_EQ(report["popups"], nlohmann::json::array({"LevelFailed"}));
    EXPECT_EQ(TextOf("LF_Title"), "Time Out!");
    EXPECT_EQ(TextOf("LF_Distance"), "0.00 Km");

    EXPECT_EQ(prefs::Get(keys::distance), 0) << "a train that never moved";
    EXPECT_FALSE(prefs::IsSet(keys::StarsGainedInEachLevel(1)));
    EXPECT_FALSE(prefs::IsSet(keys::TotalLevelsToUnlock));
    EXPECT_FALSE(prefs::IsSet(keys::totalCoins));
}

} // namespace
