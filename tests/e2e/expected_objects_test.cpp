// The guards that name a missing object must stay quiet where nothing is missing: a whole level,
// the front end from launch and the train page are built with everything they look for.

#include <string>

#include <gtest/gtest.h>

#include "engine/core/expect.h"
#include "run/game_scene_fixture.h"
#include "support/fixture.h"

namespace {

class ExpectedObjectsTest : public testing_support::GameSceneFixture {};

TEST_F(ExpectedObjectsTest, ALevelPlayedToItsEndFindsEverythingItExpects) {
    StartScene(/*autopilot=*/true);
    ASSERT_TRUE(RunUntil([] { return GlobalVariables::mGameState == eGAME_STATE::LevelComplete; }, 300.0));
    EXPECT_EQ(engine::ExpectMisses(), std::vector<std::string>{});
}

TEST(ExpectedObjectsFrontEndTest, TheFrontEndAndTheTrainPageFindEverythingTheyExpect) {
    struct Case {
        const char* scene;
        double seconds;
    };
    for (const Case c : {Case{"Startup", 20.0}, Case{"TrainSelectionPage", 5.0}}) {
        SCOPED_TRACE(c.scene);
        testing_support::TempDir dir;
        auto game = testing_support::StartHeadlessScene(dir, c.scene);
        testing_support::RunGameFor(*game, c.seconds);
        EXPECT_EQ(engine::ExpectMisses(), std::vector<std::string>{});
    }
}

} // namespace
