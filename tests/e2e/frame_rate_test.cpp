// One throttle-and-brake drive of the first campaign level at several frame rates: a slow machine
// and a fast one must drive the same train.

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "run/game_scene_fixture.h"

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
    /// Drives level 1 with the player's controls on `rate`'s frame times and samples the run.
    std::vector<Sample> Drive(const FrameRate& rate) {
        StartScene();
        struct Action {
            double at;
            std::function<void()> act;
        };
        const std::vector<Action> actions = {
            {0.0, [&] { SetSlider("Accelerometer", 1.0f); }},
            {20.0, [&] { Press("BrakeButton"); }},
            {32.0, [&] { Release("BrakeButton"); }},
            {33.0, [&] { SetSlider("Accelerometer", 0.6f); }},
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
            double dt = 1.0 / rate.fps;
            if (rate.spikeEvery > 0.0 && t >= nextSpike) {
                dt = 0.25;
                nextSpike += rate.spikeEvery;
            }
            game->Step(dt);
            t += dt;
        }
        return samples;
    }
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

} // namespace
