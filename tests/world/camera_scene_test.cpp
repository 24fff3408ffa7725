// The gameplay camera in the real campaign scene: the camera button's cycle, the mode in the state
// report, and the same pictures at any drawing rate.
#include <array>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/physics/rigid_body.h"
#include "run/game_scene_fixture.h"
#include "world/camera_smooth_follow.h"

namespace {

class CameraSceneTest : public testing_support::GameSceneFixture {
protected:
    glm::vec3 CameraAt() { return CameraSmoothFollowWithRotation::Instance()->transform().position(); }
};

TEST_F(CameraSceneTest, TheCameraButtonCyclesFourDistinctViewsAndTheReportNamesThem) {
    StartScene();
    RunFor(0.5);
    EXPECT_EQ(game->StateJson().value("camera_mode", std::string()), "FreeHandView");
    const std::array<const char*, 5> cycle = {"DriverView", "StationView", "TrainFullView", "FreeHandView",
                                              "DriverView"};
    std::vector<glm::vec3> seen = {CameraAt()};
    for (const char* mode : cycle) {
        ASSERT_TRUE(Click("CameraButton"));
        RunFor(1.0);
        EXPECT_EQ(game->StateJson().value("camera_mode", std::string()), mode);
        EXPECT_EQ(CameraModeName(GlobalVariables::mCameraMode), std::string(mode));
        seen.push_back(CameraAt());
    }
    // Each view stands somewhere else; going round comes back to the same spot.
    for (size_t i = 1; i < 4; ++i) {
        EXPECT_GT(glm::length(seen[i] - seen[i - 1]), 2.0f) << "view " << i;
    }
    EXPECT_LT(glm::length(seen[5] - seen[1]), 0.05f) << "the driver's seat, the train standing still";
}

// One steady drive drawn at three rates: the follow blends by frame time, so the camera stands in
// the same place at the same simulated moment, while it is still settling behind the train and after.
TEST_F(CameraSceneTest, TheFollowIsTheSameAtThirtySixtyAndOneHundredFortyFourFramesASecond) {
    const double rates[] = {30.0, 60.0, 144.0};
    const double sampleAt[] = {1.0 / 3.0, 2.0 / 3.0, 1.0, 2.0}; // whole frames at every rate
    std::vector<std::vector<glm::vec3>> paths;
    for (double fps : rates) {
        game.reset();
        StartScene(false, 2, "Game_levels", fps); // level 1 holds the train for its tutorial
        ASSERT_TRUE(SetSlider("Accelerometer", 0.8f));
        const double start = game->simSeconds();
        const glm::vec3 setOff = train()._EngineRigidBody->transform().position();
        std::vector<glm::vec3> path;
        for (double t : sampleAt) {
            RunFor(start + t - game->simSeconds());
            path.push_back(CameraAt());
        }
        paths.push_back(path);
        EXPECT_GT(glm::length(train()._EngineRigidBody->transform().position() - setOff), 0.1f)
            << fps << " fps: the train has set off";
    }
    for (size_t r = 0; r < paths.size(); ++r) {
        for (size_t s = 0; s < paths[r].size(); ++s) {
            EXPECT_LT(glm::length(paths[r][s] - paths[1][s]), 0.02f)
                << rates[r] << " fps against 60 at " << sampleAt[s] << " s: (" << paths[r][s].x << ", "
                << paths[r][s].y << ", " << paths[r][s].z << ") vs (" << paths[1][s].x << ", "
                << paths[1][s].y << ", " << paths[1][s].z << ")";
        }
    }
}

} // namespace
