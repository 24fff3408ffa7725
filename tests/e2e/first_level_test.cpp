// The first campaign level as a newcomer plays it, and what the early levels ask of a driver.

#include <algorithm>
#include <string>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/physics/rail_vehicle.h"
#include "run/game_scene_fixture.h"
#include "world/driving_aids.h"
#include "world/level_manager.h"
#include "world/pattern_manager.h"
#include "world/station_overrun_watch.h"
#include "world/track_builder.h"
#include "world/track_change_handler.h"
#include "world/trigger_properties_for_train.h"

namespace {

using testing_support::GameSceneFixture;

constexpr double kHalfZone = 45.0; // the first station's platform is 90 m long

class FirstLevelTest : public GameSceneFixture {
protected:
    /// The campaign scene at `level`, stepped at a fixed `fps`, handed over to the run.
    void StartLevel(int level, double fps) { StartScene(/*autopilot=*/false, level, "Game_levels", fps); }

    /// The level's first section, where the train starts.
    PatternScript& FirstSection() {
        PatternScript* p = PatternManager::Instance()->Pattern(PatternManager::currentPatternId);
        EXPECT_NE(p, nullptr);
        return *p;
    }
    /// Metres the engine stands past the middle of the section's stop zone (negative before it).
    double PastStopPoint(PatternScript& section) {
        const engine::Transform& point = section._StationInfo._StationStopPoint->transform();
        const glm::vec3 engineAt = train()._scrEngineColliderScript->transform().position();
        return glm::dot(engineAt - point.position(), point.forward());
    }
    int Crashes() {
        int crashes = 0;
        for (auto* handler : eng().FindObjectsOfType<TrainCollisionHandler>(true)) {
            crashes += handler->crashes;
        }
        return crashes;
    }
    bool Said(const std::string& message) {
        const auto& said = gpm().recentMessages();
        return std::find(said.begin(), said.end(), message) != said.end();
    }
    /// Holds the brake until the train is at rest, then lets go.
    bool BrakeToRest() {
        if (!Press("BrakeButton")) {
            return false;
        }
        const bool stopped = RunUntil([&] { return train().m_fTrainSpeed == 0.0f; }, 90.0);
        RunFor(2.0); // the speed value reads 0 a little before the train stands
        const bool released = Release("BrakeButton");
        Step();
        return stopped && released;
    }
};

class FirstTimePlayerTest : public FirstLevelTest, public ::testing::WithParamInterface<double> {};

// Full power from the start, hands off the branch slider, the brake held as soon as the engine
// comes alongside the platform: that is enough to win the first level.
TEST_P(FirstTimePlayerTest, FullPowerThenBrakeAtThePlatformStopsInTheZoneAndWins) {
    StartLevel(1, GetParam());
    PatternScript& section = FirstSection();
    ASSERT_TRUE(SetSlider("Accelerometer", 1.0f));
    ASSERT_TRUE(RunUntil([&] { return PastStopPoint(section) >= -kHalfZone || Crashes() > 0; }, 200.0))
        << "never reached the platform: " << game->StateJson().dump();
    ASSERT_EQ(Crashes(), 0) << "the default branch of the first switch is the line on";
    EXPECT_GT(train().m_fTrainSpeed, 20.0f) << "at full power the train is well under way";
    ASSERT_TRUE(BrakeToRest());
    EXPECT_LT(PastStopPoint(section), kHalfZone) << "the stop is inside the platform's zone";

    ASSERT_TRUE(RunUntil([] { return GlobalVariables::mGameState == eGAME_STATE::LevelComplete; }, 20.0))
        << game->StateJson().dump();
    EXPECT_EQ(gpm().stationsServed, 1);
    EXPECT_EQ(TextOf("AllStopsText"), "1/1");
    EXPECT_EQ(Crashes(), 0);
    EXPECT_FALSE(Said(StationOverrunWatch::kMessage));
}

INSTANTIATE_TEST_SUITE_P(FrameRates, FirstTimePlayerTest, ::testing::Values(60.0, 30.0),
                         [](const auto& test) {
                             return std::to_string(static_cast<int>(test.param)) + "fps";
                         });

TEST_F(FirstLevelTest, RunningPastThePlatformSaysSoAndBackingUpToItStillCounts) {
    StartLevel(1, 60.0);
    PatternScript& section = FirstSection();
    ASSERT_TRUE(SetSlider("Accelerometer", 1.0f));
    ASSERT_TRUE(RunUntil([&] { return PastStopPoint(section) > kHalfZone + 10.0; }, 200.0));
    ASSERT_TRUE(BrakeToRest());
    ASSERT_GT(PastStopPoint(section), kHalfZone) << "the engine is beyond the platform's zone";
    EXPECT_TRUE(Said(StationOverrunWatch::kMessage));
    EXPECT_EQ(GlobalVariables::mGameState, eGAME_STATE::GamePlay);
    EXPECT_EQ(gpm().stationsServed, 0);
    // The rising message has long gone; the panel still says what to do while the train is past.
    RunFor(3.0);
    EXPECT_TRUE(eng().Find("AidWarning")->activeInHierarchy());
    EXPECT_EQ(TextOf("AidWarningText"), StationOverrunWatch::kMessage);

    // Reverse, creep back until the engine is on the platform again, and stop.
    ASSERT_TRUE(Press("ReverseButton"));
    Step();
    ASSERT_TRUE(Release("ReverseButton"));
    Step();
    ASSERT_EQ(LevelEnabler::TrainDirection, -1);
    ASSERT_TRUE(SetSlider("Accelerometer", 1.0f));
    ASSERT_TRUE(RunUntil([&] { return PastStopPoint(section) < 10.0; }, 120.0)) << game->StateJson().dump();
    const engine::GameObject* panel = eng().Find("AidWarning"); // only a shown panel is found
    EXPECT_FALSE(panel && TextOf("AidWarningText") == StationOverrunWatch::kMessage)
        << "back on the platform";
    ASSERT_TRUE(BrakeToRest());
    ASSERT_TRUE(RunUntil([] { return GlobalVariables::mGameState == eGAME_STATE::LevelComplete; }, 20.0))
        << game->StateJson().dump();
    EXPECT_EQ(gpm().stationsServed, 1);
    EXPECT_EQ(Crashes(), 0);
}

TEST_F(FirstLevelTest, ATrainAtTheEndOfTheRailsIsToldToReverse) {
    StartLevel(1, 60.0);
    ASSERT_TRUE(SetSlider("Accelerometer", 1.0f));
    const auto* vehicle = train().gameObject().GetComponent<engine::RailVehicle>();
    ASSERT_NE(vehicle, nullptr);
    ASSERT_TRUE(RunUntil([&] { return vehicle->atDeadEnd() || Crashes() > 0; }, 300.0))
        << game->StateJson().dump();
    ASSERT_EQ(Crashes(), 0);
    RunFor(1.0);
    ASSERT_TRUE(vehicle->atDeadEnd());
    EXPECT_NE(eng().Find("AidWarning"), nullptr);
    EXPECT_EQ(TextOf("AidWarningText"), DrivingAids::kEndOfLine);
}

/// How the level's sections are set up as the run lays them.
struct LaidLine {
    int switches = 0;
    int throughSwitches = 0; // switches whose line on is the untouched one
    int parkedOnDefault = 0; // wagons standing on a switch's untouched rails
    int crossings = 0;
    int stations = 0;
    int endsShown = 0;
};

LaidLine Survey() {
    LaidLine line;
    for (const auto& pattern : PatternManager::Instance()->Patterns) {
        if (!pattern || !pattern->gameObject().activeInHierarchy()) {
            continue;
        }
        for (const TrackInfo& sw : pattern->_scrTrackChange) {
            ++line.switches;
            auto* entry = sw.startCollider->GetComponent<TriggerPropertiesForTrain>();
            line.throughSwitches += entry->ArmedDirection() == eDIRECTION_TO_CHANGE::None ? 1 : 0;
            for (engine::Transform* t : sw.trackChanger->_CurrentTrack->transform().children()) {
                line.parkedOnDefault += t->gameObject().tag == "Obstacle" ? 1 : 0;
            }
        }
        line.crossings +=
            static_cast<int>(pattern->_RoadCrossingInfo.size() + pattern->_CrowdCrossingInfo.size());
        line.stations += pattern->stationGroup && pattern->stationGroup->activeSelf() ? 1 : 0;
        engine::Transform* end = pattern->transform().Find(TrackBuilder::kEndOfLine);
        line.endsShown += end && end->gameObject().activeSelf() ? 1 : 0;
    }
    return line;
}

TEST_F(FirstLevelTest, LevelOneHasOneStationAndOneSwitchAlreadySetAndNoCrossing) {
    StartLevel(1, 60.0);
    const LaidLine line = Survey();
    EXPECT_EQ(line.stations, 1);
    EXPECT_EQ(line.switches, 1);
    EXPECT_EQ(line.throughSwitches, 1);
    EXPECT_EQ(line.parkedOnDefault, 0);
    EXPECT_EQ(line.crossings, 0);
    EXPECT_EQ(line.endsShown, 1);
}

// The buffer stop moves on with the end of the line: once the level's last section is laid, it
// stands at that section's head and nowhere else.
TEST_F(FirstLevelTest, TheBufferStopStandsAtTheHeadOfTheLastSectionLaid) {
    StartLevel(2, 60.0);
    levelManager* levels = levelManager::mee();
    ASSERT_NE(levels, nullptr);
    ASSERT_EQ(levels->totaltracks, 2);
    ASSERT_EQ(Survey().endsShown, 0) << "the first of two sections does not end the line";
    ASSERT_TRUE(SetSlider("Accelerometer", 1.0f));
    ASSERT_TRUE(RunUntil([&] { return levels->tracknum == 2; }, 120.0));
    EXPECT_EQ(Survey().endsShown, 1);
    PatternScript& last = *levels->LevelsData[6];
    engine::Transform* end = last.transform().Find(TrackBuilder::kEndOfLine);
    ASSERT_NE(end, nullptr);
    ASSERT_TRUE(end->gameObject().activeSelf());
    ASSERT_EQ(end->childCount(), 1);
    const glm::vec3 stop = end->GetChild(0)->position();
    EXPECT_LT(glm::distance(stop, last.head->transform().position()), 1.0f);
}

} // namespace
