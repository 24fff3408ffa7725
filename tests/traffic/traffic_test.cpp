/*
 * Runs the waypoint-driven train, the cars on timed paths and the trigger component that sets
 * either going, then compares positions with distances worked out from speed or duration. The
 * train moves only while its start flag is set and the global state is GamePlay, and `waypointID`
 * tracks the point it heads for. A car instead covers its points in a fixed duration after an
 * optional delay. The starter picks between them: with a train assigned it leaves its cars alone.
 */
#include <gtest/gtest.h>

#include "engine/tween/tween.h"
#include "traffic_fixture.h"
#include "world/ai_way_point_movement.h"
#include "world/trackside.h"

namespace {

using testing_support::TrafficFixture;

class AITrainTest : public TrafficFixture {
protected:
    // Builds a train at the origin with one object per route point, in travel order. It leaves
    // `mb_IsStart` unset, so the caller decides when movement begins.
    AIWayPointMovement* Train(std::vector<glm::vec3> route, float speed = 4.0f) {
        engine::GameObject* root = Point("AITrain", {0, 0, 0});
        auto* ai = root->AddComponent<AIWayPointMovement>();
        for (size_t i = 0; i < route.size(); ++i) {
            ai->_WayPoints.emplace_back(Point("WP" + std::to_string(i), route[i]));
        }
        ai->mf_Speed = speed;
        return ai;
    }
    static glm::vec3 At(AIWayPointMovement* ai) { return ai->transform().position(); }
};

TEST_F(AITrainTest, WaitsUntilStartedThenRunsTheRouteAtItsSpeedAndParksOnTheLast) {
    AIWayPointMovement* ai = Train({{0, 0, 10}, {10, 0, 10}}, 4.0f);
    RunFor(2.0);
    EXPECT_EQ(At(ai), glm::vec3(0.0f));
    ai->mb_IsStart = true;
    RunFor(1.0);
    EXPECT_NEAR(At(ai).z, 4.0f, 0.1f);
    EXPECT_NEAR(At(ai).x, 0.0f, 1e-4f);
    // The whole route is 20 units, which takes 5 s at speed 4, so the train has long been parked
    // by now. `waypointID` then rests at 1, the last valid index, instead of running past the end.
    RunFor(10.0);
    EXPECT_NEAR(glm::distance(At(ai), glm::vec3(10, 0, 10)), 0.0f, 1e-3f);
    EXPECT_EQ(ai->waypointID, 1);
    RunFor(2.0);
    EXPECT_NEAR(glm::distance(At(ai), glm::vec3(10, 0, 10)), 0.0f, 1e-3f);
    EXPECT_EQ(ai->waypointID, 1);
}

// With a single point the first target is also the last: 6 units at speed 3 take 2 s, and the
// index must hold at 0 for the remaining time.
TEST_F(AITrainTest, OneWayPointRouteMovesOntoItAndStays) {
    AIWayPointMovement* ai = Train({{0, 0, 6}}, 3.0f);
    ai->mb_IsStart = true;
    RunFor(5.0);
    EXPECT_NEAR(glm::distance(At(ai), glm::vec3(0, 0, 6)), 0.0f, 1e-4f);
    EXPECT_EQ(ai->waypointID, 0);
}

TEST_F(AITrainTest, StartedWhilePausedMovesOnlyInGamePlay) {
    AIWayPointMovement* ai = Train({{0, 0, 50}}, 5.0f);
    // The start flag is set but time spent in these states adds no distance. Once GamePlay
    // returns, one second yields 5 units, not a jump that makes up for the wait. The fixture
    // constructor sets GamePlay again for the next test.
    for (eGAME_STATE frozen : {eGAME_STATE::Pause, eGAME_STATE::Station, eGAME_STATE::Crash}) {
        GlobalVariables::mGameState = frozen;
        ai->mb_IsStart = true;
        RunFor(1.0);
        EXPECT_EQ(At(ai), glm::vec3(0.0f)) << static_cast<int>(frozen);
    }
    GlobalVariables::mGameState = eGAME_STATE::GamePlay;
    RunFor(1.0);
    EXPECT_NEAR(At(ai).z, 5.0f, 0.1f);
}

TEST_F(AITrainTest, OrientsToItsWayPointWhenAsked) {
    AIWayPointMovement* ai = Train({{20, 0, 0}}, 5.0f);
    ai->mb_IsOrientToPath = true;
    ai->mb_IsStart = true;
    RunFor(1.0);
    EXPECT_NEAR(ai->transform().forward().x, 1.0f, 1e-3f);
}

TEST_F(AITrainTest, InitialPositionRequestPutsItBackOnTheFirstPointWaiting) {
    AIWayPointMovement* ai = Train({{0, 0, 5}, {0, 0, 30}}, 10.0f);
    ai->mb_IsStart = true;
    // The first point is 5 units away and is reached after 0.5 s, so by 2 s the train is well into
    // the second leg and the request has a real change to undo.
    RunFor(2.0);
    ASSERT_EQ(ai->waypointID, 1);
    ai->OnRequestToSetInitialPosition();
    EXPECT_FALSE(ai->mb_IsStart);
    EXPECT_EQ(ai->waypointID, 0);
    // The train returns to the first route point at z = 5, not to the origin where it was created.
    EXPECT_NEAR(glm::distance(At(ai), glm::vec3(0, 0, 5)), 0.0f, 1e-4f);
    RunFor(1.0);
    EXPECT_NEAR(glm::distance(At(ai), glm::vec3(0, 0, 5)), 0.0f, 1e-4f);
}

class RoadTrafficTest : public TrafficFixture {
protected:
    RoadVehiclePath* Car(const std::string& name, glm::vec3 from, glm::vec3 to) {
        engine::GameObject* car = Point(name, from);
        auto* path = car->AddComponent<RoadVehiclePath>();
        // The middle point is the midpoint of the ends, which keeps the path straight and puts a
        // car near the middle at half its 2 s duration.
        path->points = {from, 0.5f * (from + to), to};
        path->duration = 2.0f;
        return path;
    }
};

TEST_F(RoadTrafficTest, StartVolumeStartsTheTrainAloneWhenItHasOne) {
    RoadVehiclePath* car = Car("Car", {-20, 0, 0}, {20, 0, 0});
    engine::GameObject* train = Point("AITrain", {0, 0, 0});
    auto* ai = train->AddComponent<AIWayPointMovement>();
    auto* starter =
        TriggerBox("AITrainStart", {0, 0, -100})->gameObject().AddComponent<TrainAIEnableOnTrigger>();
    starter->_TrainAIScript = ai;
    starter->_CarsAIScript.emplace_back(car);
    Run(1);
    // Calling the handler directly skips the physics; the box sits far off at z = -100, clear of
    // the train and car.
    starter->OnTriggerToEnableAIMovement();
    EXPECT_TRUE(ai->mb_IsStart);
    RunFor(1.0);
    EXPECT_FALSE(car->moving());
    EXPECT_EQ(car->transform().position(), glm::vec3(-20, 0, 0));
}

TEST_F(RoadTrafficTest, WithoutATrainEveryCarDrivesItsPathOnce) {
    RoadVehiclePath* a = Car("CarA", {-20, 0, 0}, {20, 0, 0});
    RoadVehiclePath* b = Car("CarB", {0, 0, 30}, {0, 0, 10});
    b->delay = 1.0f;
    auto* starter =
        TriggerBox("AICarStart", {0, 0, -100})->gameObject().AddComponent<TrainAIEnableOnTrigger>();
    starter->_CarsAIScript = {engine::Ref<RoadVehiclePath>(a), engine::Ref<RoadVehiclePath>(b)};
    Run(1);
    starter->OnTriggerToEnableAIMovement();
    // After 1 s car A is halfway, while B has only used up its 1 s delay. B needs 3 s in all, and
    // the following 2.5 s takes the total to 3.5 s.
    RunFor(1.0);
    EXPECT_NEAR(a->transform().position().x, 0.0f, 0.5f);
    EXPECT_NEAR(a->transform().forward().x, 1.0f, 0.05f);   // turned along the road
    EXPECT_NEAR(b->transform().position().z, 30.0f, 0.01f); // still waiting out its delay
    RunFor(2.5);
    EXPECT_NEAR(glm::distance(a->transform().position(), glm::vec3(20, 0, 0)), 0.0f, 0.01f);
    EXPECT_NEAR(glm::distance(b->transform().position(), glm::vec3(0, 0, 10)), 0.0f, 0.01f);
    EXPECT_FALSE(a->moving());
}

TEST_F(RoadTrafficTest, LocalPathFollowsItsParent) {
    engine::GameObject* crossing = Point("Crossing", {100, 0, 0});
    engine::GameObject* car = engine->CreateObject("Car", &crossing->transform());
    auto* path = car->AddComponent<RoadVehiclePath>();
    path->local = true;
    path->points = {{-10, 0, 0}, {0, 0, 0}, {10, 0, 0}};
    path->duration = 1.0f;
    Run(1);
    path->StartMove();
    RunFor(1.5);
    // The last local point, x = 10, is carried by the parent at x = 100 to 110 in world space.
    EXPECT_NEAR(glm::distance(car->transform().position(), glm::vec3(110, 0, 0)), 0.0f, 0.01f);
}

} // namespace
