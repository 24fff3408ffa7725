// The race's prize: paid by the race's policy for a race entered through the race page, and
// never for one started straight from the command line.
#include <string>

#include <gtest/gtest.h>

#include "engine/ui/text.h"
#include "race/race_content.h"
#include "race/race_scene_fixture.h"
#include "run/race_policy.h"
#include "state/prefs.h"
#include "state/scene_refs.h"

namespace {

using testing_support::RaceSceneFixture;

class RacePrize : public RaceSceneFixture {};

// Wins the same race twice with the same seed, changing only how it was entered, so a difference
// in payment can come only from that.
TEST_F(RacePrize, OnlyARaceEnteredFromTheRacePagePaysItsPrize) {
    const int prize = RaceContent::Get().races.front().prize;
    ASSERT_GT(prize, 0);
    for (bool entered : {true, false}) {
        SCOPED_TRACE(entered ? "entered from the race page" : "started from the command line");
        // Must be set before StartRace, which holds the race fee between building the game and
        // starting it.
        enteredFromRacePage = entered;
        StartRace(5);
        ASSERT_TRUE(RunUntilRacing());
        ASSERT_NE(RacePolicy::Instance(), nullptr);
        EXPECT_EQ(RacePolicy::Instance()->Prize(), entered ? prize : 0);
        // Read once the race is running, so the later difference is the prize alone.
        const int before = prefs::Get(keys::totalCoins);

        engine::Collision touch;
        touch.gameObject = eng().Find("RaceWin-0");
        // The finish is reported straight to the player's engine sensor, which ends the race
        // without driving the track.
        EngineSensor(false)->OnCollisionEnter(touch);
        RunFor(1.0);
        ASSERT_NE(gpm().ResultName(), nullptr);
        EXPECT_STREQ(gpm().ResultName(), "LevelComplete");
        EXPECT_EQ(prefs::Get(keys::totalCoins), before + (entered ? prize : 0));
        const auto* reward = scene_refs::FindComponent<engine::Text>("LC_RewardEarned");
        ASSERT_NE(reward, nullptr);
        EXPECT_EQ(reward->text, std::to_string(entered ? prize : 0));
    }
}

} // namespace
