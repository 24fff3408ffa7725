// The race host: the searching display, the opponent's skill and throttle, the two trains.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "race/race_content.h"
#include "race/race_scene_fixture.h"
#include "race/train_multi_player_manager.h"
#include "run/game_play_manager.h"
#include "state/game_random.h"
#include "support/fixture.h"
#include "world/train_movement_script.h"

namespace {

using testing_support::EngineFixture;
using testing_support::RaceSceneFixture;

class RaceHostUnit : public EngineFixture {};

// Runs the draw once for each of 400 fixed seeds, so the counts are the same on each run and the
// check on their spread cannot fail by chance.
TEST_F(RaceHostUnit, SkillIsOneToFourAndFixesTheOpponentsThrottle) {
    GlobalVariables::isMultiPlayerMode = true;
    auto* gpm = engine->CreateObject("GamePlayManager")->AddComponent<GamePlayManager>();
    auto* host = engine->CreateObject("Host")->AddComponent<TrainMultiPlayerManager>();
    std::map<int, int> drawn;
    for (unsigned seed = 1; seed <= 400; ++seed) {
        GameRandom::Seed(seed);
        // A value no skill gives. Levels 2 to 4 share the throttle 1.0, so without this reset a
        // draw that wrote nothing could pass on the previous seed's value.
        gpm->f_DiffInSpeed_AI = -5.0f;
        host->InitAI(); // no race trains here: the draw and the throttle only
        drawn[host->inteligenceLevel] += 1;
        const float expected = host->inteligenceLevel == 1 ? 0.7f : 1.0f;
        ASSERT_FLOAT_EQ(gpm->f_DiffInSpeed_AI, expected) << "skill " << host->inteligenceLevel;
    }
    EXPECT_EQ(drawn.count(0), 0u) << "skill 0 (throttle 0.5) is never drawn";
    for (int level = 1; level <= 4; ++level) {
        // An even draw gives 400 / 4 = 100 for each level; 60 leaves room for an uneven spread.
        EXPECT_GT(drawn[level], 60) << "skill " << level << " is drawn about a quarter of the time";
    }
    // Indexing in the loop above inserts levels 1 to 4 even when they were not drawn, so this size
    // only rules out levels outside that range. The counts above prove that each one came up.
    EXPECT_EQ(drawn.size(), 4u);
}

TEST_F(RaceSceneFixture, SearchingTextCyclesItsDotsThenConnectsAndSetsTheRaceUp) {
    StartRace(7);
    Step();
    std::vector<std::string> seen{TextOf("SearchingText")};
    bool trainsBeforeConnected = false;
    // Stopping at 16.6 s falls between set-up and start, so the checks below see both trains made
    // but still held.
    while (game->simSeconds() < 16.6) { // set up at 16 s, started a second later
        Step();
        const std::string now = TextOf("SearchingText");
        // Only changes are kept, so the list holds the order of the texts and not how long each
        // one stayed.
        if (now != seen.back()) {
            seen.push_back(now);
        }
        // "Searching..." is the longest text at 12 characters, so a fourth dot fails here.
        ASSERT_LE(now.size(), 12u);
        // rfind from position 0 tests for a prefix, which covers the text with any number of dots.
        if (now.rfind("Searching", 0) == 0 && eng().Find("AIPlayer")) {
            trainsBeforeConnected = true;
        }
    }
    // Eight opening texts and the final one make nine. The assert also keeps the range of the
    // first eight, taken below, inside the list.
    ASSERT_GE(seen.size(), 9u);
    const std::vector<std::string> opening{"Searching", "Searching.", "Searching..", "Searching...",
                                           "Searching", "Searching.", "Searching..", "Searching..."};
    EXPECT_EQ(std::vector<std::string>(seen.begin(), seen.begin() + 8), opening);
    EXPECT_EQ(seen.back(), "Connected.");
    EXPECT_FALSE(trainsBeforeConnected);

    engine::GameObject* player = eng().Find("Player");
    engine::GameObject* opponent = eng().Find("AIPlayer");
    ASSERT_TRUE(player && opponent);
    EXPECT_EQ(player->tag, "TrainDriver");
    EXPECT_EQ(opponent->tag, "TrainDriver");
    EXPECT_TRUE(opponent->GetComponent<TrainMovementScript>()->isOpponent);
    EXPECT_FALSE(player->GetComponent<TrainMovementScript>()->isOpponent);
    // Side by side: level along the line, a track's width apart.
    const glm::vec3 a = player->transform().position();
    const glm::vec3 b = opponent->transform().position();
    EXPECT_NEAR(a.z, b.z, 0.01f);
    EXPECT_NEAR(b.x - a.x, RaceContent::Get().laneGap, 0.01f);
    EXPECT_TRUE(host().isAIEnabled);

    // Both trains are held until a second after set-up, then the fly-by hands over to the race.
    EXPECT_FALSE(opponent->GetComponent<TrainMovementScript>()->enabled());
    ASSERT_TRUE(RunUntilRacing());
    EXPECT_TRUE(opponent->GetComponent<TrainMovementScript>()->enabled());
    // With two trains in the scene, the game manager must hold the player's and not the
    // opponent's.
    EXPECT_EQ(gpm()._trainMovementScript.get(), player->GetComponent<TrainMovementScript>());
    EXPECT_FALSE(CanvasShown("ServerSearching"));
}

TEST_F(RaceSceneFixture, TheRaceScreenHasTheDrivingControlsAndTheBarButNothingOfTheCampaign) {
    StartRace(3);
    ASSERT_TRUE(RunUntilRacing());
    for (const char* name : {"Accelerometer", "BrakeButton", "ReverseButton", "HornButton", "SpeedText",
                             "MaxSpeedText", "DirectionChangeSlider", "CameraButton", "LightButton",
                             "PauseButton", "MapPanel", "PointerPlayer", "PointerOpponent"}) {
        engine::GameObject* o = eng().Find(name);
        // Active in the hierarchy, so a control under a hidden parent fails as well.
        EXPECT_TRUE(o && o->activeInHierarchy()) << name;
    }
    // A race pays its prize only and is decided at the finish: no free coins, clock, distance,
    // stops, points or stars.
    for (const char* name : {"FreeCoins", "Timer", "InfoPanel", "KM-Dist", "AllStopsText", "XPGained",
                             "Star1", "NextStopPanel"}) {
        EXPECT_EQ(AnyObject(name), nullptr) << name;
    }
}

TEST_F(RaceSceneFixture, LeaveOnTheSearchingScreenGoesBackToTheModePage) {
    StartRace(2);
    // Long before the set-up at 16 s, so the player leaves while the search is still going on.
    RunFor(2.0);
    ASSERT_TRUE(Click("DisconnectButton"));
    RunFor(0.2);
    EXPECT_EQ(GlobalVariables::iMenuEnableIndex, 3);
}

} // namespace
