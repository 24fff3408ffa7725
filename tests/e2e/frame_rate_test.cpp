// Drives of the first campaign level at several frame rates, through the player's controls: a slow
// machine and a fast one must drive the same train to the same end.

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/physics/collider.h"
#include "engine/physics/rail_vehicle.h"
#include "run/game_scene_fixture.h"
#include "world/route_marker.h"
#include "world/trigger_properties_for_train.h"

using testing_support::GameSceneFixture;

namespace {

/// Where the run stood at one moment of the drive.
struct Sample {
    double at;
    int speed;
    double metres;
    int stations;
    std::string state;
};

/// How a machine hands out frame times: a steady rate, optionally with a long frame now and then.
struct FrameRate {
    const char* name;
    double fps;
    double spikeEvery; // seconds between 0.25 s frames, 0 for none
};

class FrameRateTest : public GameSceneFixture {
protected:
    /// Steps one frame of `rate` at time `t`, a 0.25 s one when a spike is due; its length.
    double StepAt(const FrameRate& rate, double t, double& nextSpike) {
        double dt = 1.0 / rate.fps;
        if (rate.spikeEvery > 0.0 && t >= nextSpike) {
            dt = 0.25;
            nextSpike += rate.spikeEvery;
        }
        game->Step(dt);
        return dt;
    }
    /// Drives level 1 with the player's controls on `rate`'s frame times and samples the run.
    std::vector<Sample> Drive(const FrameRate& rate) {
        StartScene();
        struct Action {
            double at;
            std::function<void()> act;
        };
        const std::vector<Action> actions = {
            {0.0,
             [&] {
                 SetSlider("Accelerometer", 1.0f);
             }},
            {20.0,
             [&] {
                 Press("BrakeButton");
             }},
            {32.0,
             [&] {
                 Release("BrakeButton");
             }},
            {33.0,
             [&] {
                 SetSlider("Accelerometer", 0.6f);
             }},
        };
        const std::vector<double> sampleTimes = {10.0, 20.0, 24.0, 32.0, 45.0, 55.0};
        std::vector<Sample> samples;
        size_t nextAction = 0;
        size_t nextSample = 0;
        double t = 0.0;
        double nextSpike = rate.spikeEvery;
        while (nextSample < sampleTimes.size()) {
            while (nextAction < actions.size() && actions[nextAction].at <= t + 1e-9) {
                actions[nextAction++].act();
            }
            if (sampleTimes[nextSample] <= t + 1e-9) {
                const nlohmann::json report = game->StateJson();
                samples.push_back({sampleTimes[nextSample], static_cast<int>(train().m_fTrainSpeed),
                                   gpm().InGameDistance * 500.0, report.value("stations", 0),
                                   report["game_state"].get<std::string>()});
                ++nextSample;
            }
            t += StepAt(rate, t, nextSpike);
        }
        return samples;
    }

    /// Metres from the train to the middle of the first stop zone still open (a large number
    /// when none is left), measured along the line as the train has driven it.
    double ToStationStop() {
        auto* vehicle = train().gameObject().GetComponent<engine::RailVehicle>();
        if (!vehicle) {
            return 1e9;
        }
        if (!routeKnown_) {
            routeKnown_ = true;
            startDistance_ = vehicle->distance();
            engine::GameObject* pos = eng().Find("TrainPosition");
            auto* marker = pos ? pos->GetComponent<RouteMarker>() : nullptr;
            startRoute_ = marker ? marker->RouteDistance() : 0.0;
        }
        const double here = startRoute_ + vehicle->distance() - startDistance_;
        double best = 1e9;
        for (RouteMarker* m : eng().FindObjectsOfType<RouteMarker>()) {
            auto* props = m->gameObject().GetComponent<TriggerPropertiesForTrain>();
            auto* zone = m->gameObject().GetComponent<engine::BoxCollider>();
            if (props && props->mTriggerState == eTRIGGER_STATE::StationStop && zone && zone->enabled()) {
                best = std::min(best, m->RouteDistance() - here);
            }
        }
        return best;
    }

    /// Pushes the branch slider the way the switch the train is in points, as a player reading
    /// its arrow would (once every half second until it is thrown).
    void TakeTheArmedBranch(double t, double& last) {
        if (gpm().mDirectionToChange == eDIRECTION_TO_CHANGE::None || !gpm().PathChanger_obj ||
            t - last < 0.5) {
            return;
        }
        engine::Transform* entry = gpm().PathChanger_obj->transform().GetChild(0);
        auto* props = entry && entry->gameObject().activeSelf()
                          ? entry->gameObject().GetComponent<TriggerPropertiesForTrain>()
                          : nullptr;
        if (props) {
            SetSlider("DirectionChangeSlider",
                      props->ArmedDirection() == eDIRECTION_TO_CHANGE::Left ? -1.0f : 1.0f);
            last = t;
        }
    }

    /// A player who rolls at a steady speed, takes the armed branches, brakes `brakeAt` metres
    /// before the stop zone's middle and holds the brake until the stop counts; the run goes on
    /// until the level is won or lost.
    struct StopResult {
        bool braked = false;
        double brakeTime = 0.0;
        double stoppedAt = 0.0; // when the stop was counted
        double stopError = 0.0; // metres past the zone's middle where the train stood
        int stations = 0;
        std::string state;
        double finished = 0.0;
    };
    StopResult StopAtTheStation(const FrameRate& rate, double brakeAt) {
        StartScene();
        routeKnown_ = false;
        SetSlider("Accelerometer", 0.5f);
        StopResult r;
        double t = 0.0;
        double nextSpike = rate.spikeEvery;
        double toStop = ToStationStop();
        double lastBranch = -1.0;
        while (t < 120.0) {
            TakeTheArmedBranch(t, lastBranch);
            if (!r.braked && toStop <= brakeAt) {
                r.braked = true;
                r.brakeTime = t;
                Press("BrakeButton");
            }
            const eGAME_STATE state = GlobalVariables::mGameState;
            if (state == eGAME_STATE::LevelComplete || state == eGAME_STATE::LevelFailed) {
                break;
            }
            if (state == eGAME_STATE::Station && r.stoppedAt == 0.0) {
                r.stoppedAt = t;
                r.stopError = -toStop;
                Release("BrakeButton");
            }
            t += StepAt(rate, t, nextSpike);
            const double d = ToStationStop();
            if (d < 1e8) {
                toStop = d;
            }
        }
        r.finished = t;
        r.stations = gpm().stationsServed;
        r.state = game->StateJson()["game_state"].get<std::string>();
        return r;
    }

    bool routeKnown_ = false;
    double startDistance_ = 0.0;
    double startRoute_ = 0.0;
};

TEST_F(FrameRateTest, TheSameDriveGivesTheSameSpeedDistanceStationsAndOutcomeAtAnyFrameRate) {
    const std::vector<Sample> reference = Drive({"60 fps", 60.0, 0.0});
    ASSERT_EQ(reference.size(), 6u);
    ASSERT_GE(reference[1].speed, 15) << "twenty seconds at full power move the train";
    ASSERT_LT(reference[3].speed, reference[1].speed) << "the brake slows it";
    ASSERT_GT(reference[5].metres, reference[3].metres + 20.0) << "and it drives on afterwards";

    const FrameRate rates[] = {{"30 fps", 30.0, 0.0},
                               {"120 fps", 120.0, 0.0},
                               {"144 fps", 144.0, 0.0},
                               {"60 fps with a 0.25 s frame every 1.7 s", 60.0, 1.7}};
    for (const FrameRate& rate : rates) {
        SCOPED_TRACE(rate.name);
        TearDown();
        const std::vector<Sample> run = Drive(rate);
        ASSERT_EQ(run.size(), reference.size());
        for (size_t i = 0; i < run.size(); ++i) {
            const Sample& want = reference[i];
            const Sample& got = run[i];
            SCOPED_TRACE("at " + std::to_string(want.at) + " s");
            // A few percent, and the whole speed unit and the metre or two that an action landing
            // one long frame later can make.
            EXPECT_NEAR(got.speed, want.speed, std::max(1.0, 0.04 * want.speed));
            EXPECT_NEAR(got.metres, want.metres, std::max(2.0, 0.03 * want.metres));
            EXPECT_EQ(got.stations, want.stations);
            EXPECT_EQ(got.state, want.state);
        }
    }
}

TEST_F(FrameRateTest, APlayerWhoBrakesAtTheSameSpotStopsAtTheSamePlaceAndMeetsTheSameEnd) {
    const StopResult reference = StopAtTheStation({"60 fps", 60.0, 0.0}, 26.0);
    ASSERT_TRUE(reference.braked);
    ASSERT_GT(reference.stoppedAt, 0.0) << "the stop in the zone counts; the run ended " << reference.state;
    EXPECT_LT(std::abs(reference.stopError), 5.0) << "near the zone's middle";

    const FrameRate rates[] = {{"30 fps", 30.0, 0.0},
                               {"120 fps", 120.0, 0.0},
                               {"144 fps", 144.0, 0.0},
                               {"60 fps with a 0.25 s frame every 1.7 s", 60.0, 1.7}};
    for (const FrameRate& rate : rates) {
        SCOPED_TRACE(rate.name);
        TearDown();
        const StopResult r = StopAtTheStation(rate, 26.0);
        EXPECT_NEAR(r.brakeTime, reference.brakeTime, 0.02 * reference.brakeTime);
        EXPECT_NEAR(r.stoppedAt, reference.stoppedAt, 0.02 * reference.stoppedAt);
        EXPECT_NEAR(r.stopError, reference.stopError, 2.0);
        EXPECT_NEAR(r.finished, reference.finished, 0.02 * reference.finished);
        EXPECT_EQ(r.stations, reference.stations);
        EXPECT_EQ(r.state, reference.state);
    }
}

} // namespace
