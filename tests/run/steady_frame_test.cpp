// What a frame of driving does not do once the level is under way: walk the scene's objects for
// one by name (or tag) or ask the settings store for what it already said. Both are cheap once
// and costly sixty times a second, and neither shows in what the player sees, so they are counted.

#include <string>

#include "engine/settings/settings_store.h"
#include "run/game_scene_fixture.h"
#include "state/prefs.h"

using testing_support::GameSceneFixture;

namespace {

class SteadyFrameTest : public GameSceneFixture {};

TEST_F(SteadyFrameTest, DrivingFramesNeitherSearchTheSceneNorReadTheStore) {
    for (const std::string scene : {"Game_levels", "FreeMode-Unlimited"}) {
        SCOPED_TRACE(scene);
        sceneSeed = 7;
        StartScene(/*autopilot=*/true, /*level=*/2, scene);
        RunFor(3.0); // away from the start, the throttle open, the first warnings shown
        ASSERT_EQ(GlobalVariables::mGameState, eGAME_STATE::GamePlay);
        engine::SettingsStore& store = engine::SettingsStore::Current();
        const auto searches = eng().searches();
        const auto reads = store.Reads();
        Step(30);
        EXPECT_EQ(eng().searches() - searches, 0u) << "searches by name or tag in 30 frames";
        EXPECT_EQ(store.Reads() - reads, 0u) << "store reads in 30 frames";
        ASSERT_EQ(GlobalVariables::mGameState, eGAME_STATE::GamePlay) << "still driving throughout";
    }
}

TEST_F(SteadyFrameTest, ASettingChangedDuringTheRunIsSeenOnTheNextFrame) {
    StartScene(/*autopilot=*/true, /*level=*/2);
    RunFor(2.0);
    engine::GameObject* panel = AnyObject("NextStopPanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->activeInHierarchy()) << "the aids are on by default";
    prefs::Set(keys::DrivingAids, 0);
    Step();
    EXPECT_FALSE(panel->activeInHierarchy()) << "the aids read their switch again after the set";
    prefs::Set(keys::DrivingAids, 1);
    Step();
    EXPECT_TRUE(panel->activeInHierarchy());
}

} // namespace
