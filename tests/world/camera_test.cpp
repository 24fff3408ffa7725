// The gameplay camera on a hand-built train: the opening fly-by's timing, the drags that steer
// the free-hand and driver views, and the crash view's circle, all on the injected clock.
#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/image.h"
#include "run/run_policy.h"
#include "world/camera_fixture.h"
#include "world/fly_by_count_down.h"
#include "world/pattern_manager.h"

namespace {

using testing_support::CameraFixture;

struct FlyByCase {
    const char* name;
    bool race;
    std::vector<float> viewSeconds; // how long each of the three views is held
};

class FlyByTest : public CameraFixture, public ::testing::WithParamInterface<FlyByCase> {};

TEST_P(FlyByTest, EachViewIsHeldItsTimeThenTheRunStarts) {
    const FlyByCase& c = GetParam();
    if (c.race) {
        RunPolicy::Choose(*engine, RunKind::Race);
    }
    engine::GameObject* canvas = engine->CreateObject("Canvas");
    engine::Image* countDown = BuildFlyByCountDown(*engine, canvas->transform(), *camera);
    std::vector<int> viewsBegun;
    camera->onInitialView = [&](int view) {
        viewsBegun.push_back(view);
    };
    StartCamera();

    // Walk the views on a 60 Hz clock. Frame n ends at n/60 s; the camera started with the first
    // frame, so view i is the picture of every frame that ends inside its own stretch of time.
    std::vector<int> ends;
    float total = 0.0f;
    for (float seconds : c.viewSeconds) {
        total += seconds;
        ends.push_back(static_cast<int>(std::lround(total * 60.0f)));
    }
    for (int frame = 1; frame < ends.back(); ++frame) {
        const size_t view =
            static_cast<size_t>(std::upper_bound(ends.begin(), ends.end(), frame) - ends.begin());
        ASSERT_EQ(GlobalVariables::mGameState, eGAME_STATE::InitialDelay)
            << c.name << ": the run started in view " << view << " at frame " << frame;
        EXPECT_EQ(camera->transform().position(), views[view]->transform().position())
            << c.name << " view " << view << " frame " << frame;
        if (c.race) {
            EXPECT_EQ(countDown->sprite, camera->textureCountDown[2 - view]) << "frame " << frame;
            EXPECT_TRUE(countDown->gameObject().activeSelf());
        } else {
            // The doors start closing as the last view begins (the tween moves from the next frame).
            const float door = doorLeaf->transform().localPosition.x;
            if (view < 2) {
                EXPECT_EQ(door, 0.0f) << "frame " << frame;
            } else if (frame > ends[1]) {
                EXPECT_GT(door, 0.0f) << "frame " << frame;
            }
        }
        Run(1);
    }
    EXPECT_EQ(GlobalVariables::mGameState, eGAME_STATE::GamePlay) << c.name;
    EXPECT_EQ(GlobalVariables::mCameraMode, e_CAMERA_MODE::FreeHandView);
    EXPECT_EQ(viewsBegun, (std::vector<int>{0, 1, 2}));
    if (c.race) {
        Run(50);
        EXPECT_TRUE(countDown->gameObject().activeSelf()) << "the countdown stays a second past the views";
        Run(12);
        EXPECT_FALSE(countDown->gameObject().activeSelf());
    } else {
        EXPECT_GT(doorLeaf->transform().localPosition.x, 0.5f) << "the doors are closing";
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, FlyByTest,
                         ::testing::Values(FlyByCase{"Campaign", false, {1.0f, 1.0f, 1.5f}},
                                           FlyByCase{"Race", true, {1.5f, 1.5f, 2.25f}}),
                         [](const ::testing::TestParamInfo<FlyByCase>& c) {
                             return std::string(c.param.name);
                         });

class CameraDragTest : public CameraFixture {
protected:
    CameraDragTest() {
        StartCamera();
        RunFor(4.0); // past the fly-by
        input = engine->GetModule<engine::Input>();
    }
    void Drag(glm::vec2 from, glm::vec2 to, int frames = 10) {
        input->QueuePointer(from, true);
        Run(1);
        for (int f = 1; f <= frames; ++f) {
            input->QueuePointer(from + (to - from) * (static_cast<float>(f) / static_cast<float>(frames)),
                                true);
            Run(1);
        }
        input->QueuePointer(to, false);
        Run(1);
    }
    engine::Input* input = nullptr;
};

TEST_F(CameraDragTest, FreeHandDragsSteerOnlyFromInsideTheSwipeBox) {
    ASSERT_EQ(GlobalVariables::mCameraMode, e_CAMERA_MODE::FreeHandView);
    const float yaw0 = camera->rotationOffSet.y;
    // Outside: left of the box (x below 1/8 of the width), and in the bottom strip.
    Drag({60, 360}, {150, 360});
    Drag({500, 700}, {600, 700});
    EXPECT_EQ(camera->rotationOffSet.y, yaw0);
    EXPECT_EQ(camera->height, 3.5f);

    // Inside: a sideways drag orbits the view, and it glides on after the finger lifts.
    Drag({400, 360}, {500, 360});
    const float afterDrag = camera->rotationOffSet.y;
    EXPECT_LT(afterDrag, yaw0 - 8.0f) << "100 px at a response of 0.1 turns the view 10 degrees";
    Run(30);
    EXPECT_LT(camera->rotationOffSet.y, afterDrag - 1.0f);
    Run(90);
    const float settled = camera->rotationOffSet.y;
    Run(60);
    EXPECT_NEAR(camera->rotationOffSet.y, settled, 0.01f) << "the momentum has died away";

    // An upward drag lowers the camera, never below its floor; a downward one raises it to 10 at most.
    Drag({400, 400}, {400, 200});
    EXPECT_EQ(camera->height, 3.5f);
    Drag({400, 150}, {400, 580}, 5);
    Run(60);
    EXPECT_EQ(camera->height, 10.0f);
}

TEST_F(CameraDragTest, AnOutsideDragLetsEarlierMomentumDecay) {
    Drag({400, 360}, {560, 360}, 4);
    const float before = camera->rotationOffSet.y;
    Drag({60, 360}, {150, 360}, 4); // outside: steers nothing, but the glide goes on
    const float during = camera->rotationOffSet.y;
    EXPECT_LT(during, before);
    Run(90);
    EXPECT_NEAR(camera->xOffset, 0.0f, 0.01f);
}

TEST_F(CameraDragTest, InATunnelDragsAreIgnoredAndTheGlideIsHeldUntilTheTrainIsOut) {
    auto* patterns = engine->CreateObject("PatternManager")->AddComponent<PatternManager>();
    Run(1);
    Drag({400, 360}, {560, 360}, 4);
    patterns->inTunnel = true;
    const float held = camera->rotationOffSet.y;
    const float glide = camera->xOffset;
    Drag({400, 360}, {700, 360});
    Run(30);
    EXPECT_EQ(camera->rotationOffSet.y, held);
    EXPECT_EQ(camera->xOffset, glide);
    patterns->inTunnel = false;
    Run(5);
    EXPECT_LT(camera->rotationOffSet.y, held - 1.0f) << "out of the tunnel the glide goes on";
}

TEST_F(CameraDragTest, TheDriverViewTurnsAtMostTwentyDegreesAndSpringsBack) {
    GlobalVariables::mCameraMode = e_CAMERA_MODE::DriverView;
    camera->SetTargetForCameraToFollow();
    Run(1);
    const glm::vec3 eye = camera->transform().position();
    input->QueuePointer({400, 360}, true);
    Run(1);
    input->QueuePointer({450, 360}, true);
    Run(1);
    EXPECT_FLOAT_EQ(camera->rotationOffSet.y, 5.0f) << "50 px turns the head 5 degrees";
    input->QueuePointer({850, 360}, true);
    Run(1);
    EXPECT_FLOAT_EQ(camera->rotationOffSet.y, 20.0f);
    Run(10);
    EXPECT_GT(glm::length(camera->transform().position() - eye), 0.1f) << "the view turned";
    input->QueuePointer({850, 360}, false);
    Run(1);
    EXPECT_EQ(camera->rotationOffSet, glm::vec3(0.0f));
    Run(10);
    EXPECT_LT(glm::length(camera->transform().position() - eye), 0.01f) << "back to looking ahead";
}

struct CrashCase {
    const char* name;
    bool failedView; // the scene has a "LevelFailedCameraView"
    float fps;
};

class CrashCircleTest : public CameraFixture, public ::testing::WithParamInterface<CrashCase> {};

TEST_P(CrashCircleTest, CirclesFifteenDegreesASecondAroundTheWreck) {
    const CrashCase& c = GetParam();
    engine::GameObject* failed = nullptr;
    if (c.failedView) {
        failed = engine->CreateObject("LevelFailedCameraView");
        failed->transform().SetPosition({30.0f, 0.0f, 5.0f});
    }
    StartCamera();
    RunFor(4.0);
    GlobalVariables::mCameraMode = e_CAMERA_MODE::CrashView;
    camera->SetTargetForCameraToFollow();
    const engine::Transform& wreck = failed ? failed->transform() : freeHand->transform();
    ASSERT_EQ(camera->target.get(), &wreck.gameObject()) << c.name;
    const float dt = 1.0f / c.fps;
    RunFor(6.0, dt); // long enough for the lagging yaw to settle into the circle
    const auto bearing = [&] {
        const glm::vec3 d = camera->transform().position() - wreck.position();
        return glm::degrees(std::atan2(d.x, d.z));
    };
    const float offset0 = camera->rotationOffSet.y;
    const float bearing0 = bearing();
    RunFor(2.0, dt);
    EXPECT_NEAR(camera->rotationOffSet.y - offset0, 30.0f, 0.5f) << c.name;
    float turned = bearing() - bearing0;
    turned = std::remainder(turned, 360.0f);
    EXPECT_NEAR(std::abs(turned), 30.0f, 1.5f) << c.name << ": the camera itself goes round";
    const glm::vec3 d = camera->transform().position() - wreck.position();
    EXPECT_NEAR(std::hypot(d.x, d.z), 15.0f, 0.01f);
    EXPECT_NEAR(d.y, 15.0f, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Wrecks, CrashCircleTest,
                         ::testing::Values(CrashCase{"FailedViewAt60", true, 60.0f},
                                           CrashCase{"FreeHandAnchorAt30", false, 30.0f},
                                           CrashCase{"FreeHandAnchorAt144", false, 144.0f}),
                         [](const ::testing::TestParamInfo<CrashCase>& c) {
                             return std::string(c.param.name);
                         });

} // namespace
