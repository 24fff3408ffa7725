// Whole runs of the first campaign level, played only through the player's controls.

#include <nlohmann/json.hpp>

#include "run/game_scene_fixture.h"

using testing_support::GameSceneFixture;

namespace {

class CampaignRunTest : public GameSceneFixture {};

TEST_F(CampaignRunTest, AutopilotDrivesLevelOneToRestAtItsStationAndCompletesIt) {
    StartScene(/*autopilot=*/true);
    const bool complete =
        RunUntil([] { return GlobalVariables::mGameState == eGAME_STATE::LevelComplete; }, 300.0);
    // Taken before the assertion so that a run that times out prints the state it got stuck in.
    const nlohmann::json report = game->StateJson();
    ASSERT_TRUE(complete) << report.dump();
    EXPECT_EQ(report["game_state"], "LevelComplete");
    EXPECT_EQ(report["stations"], 1);
    EXPECT_EQ(report["crashes"], 0);
    EXPECT_EQ(report["speed"], 0);
    EXPECT_EQ(TextOf("AllStopsText"), "1/1");
    EXPECT_GT(gpm().InGameDistance, 0.0f);
}

TEST_F(CampaignRunTest, FullThrottleAcceleratesTheTrainAndTheBrakeBringsItBackToRest) {
    StartScene();
    ASSERT_TRUE(SetSlider("Accelerometer", 1.0f));
    Step(3);
    EXPECT_EQ(gpm().f_DiffInSpeed, 1.0f);

    // The drive builds up slowly, then the speed value climbs second by second.
    int previous = 0;
    // Counts the seconds in which the whole-number speed went up. A jump straight to 15 would give
    // a single rise, so asking for 10 out of 20 demands a gradual climb.
    int rises = 0;
    for (int second = 0; second < 20; ++second) {
        RunFor(1.0);
        const int speed = static_cast<int>(train().m_fTrainSpeed);
        rises += speed > previous ? 1 : 0;
        previous = speed;
    }
    ASSERT_GE(previous, 15) << "twenty seconds at full throttle";
    EXPECT_GE(rises, 10);
    Step(); // the speedometer shows the value measured in the frame before
    EXPECT_EQ(TextOf("SpeedText"), std::to_string(static_cast<int>(train().m_fTrainSpeed)));
    EXPECT_GT(gpm().InGameDistance, 0.0f);

    ASSERT_TRUE(Press("BrakeButton"));
    const bool stopped = RunUntil([&] { return train().m_fTrainSpeed == 0.0f; }, 60.0);
    ASSERT_TRUE(stopped) << "still at " << train().m_fTrainSpeed;
    EXPECT_TRUE(gpm().mb_IsBreak);
    // Braking also pulls the throttle slider back to 0, which is why the train does not set off
    // again once the brake is released.
    EXPECT_EQ(SliderValue("Accelerometer"), 0.0f);
    Step();
    EXPECT_EQ(TextOf("SpeedText"), "0");
    ASSERT_TRUE(Release("BrakeButton"));
    // Gives the brake flag time to clear after the release, and would show any creeping of the
    // train.
    RunFor(2.0);
    EXPECT_FALSE(gpm().mb_IsBreak);
    EXPECT_EQ(train().m_fTrainSpeed, 0.0f) << "with the throttle at 0 the train stays at rest";
    // Stopping away from the station must not end the level.
    EXPECT_EQ(GlobalVariables::mGameState, eGAME_STATE::GamePlay);
}

} // namespace
