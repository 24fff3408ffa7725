// The free-look camera: orbit and pinch within their limits, and the momentum that follows.

#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/render/mesh_renderer.h"
#include "frontend/camera_touch_movement_control.h"
#include "support/fixture.h"

namespace {

using engine::TouchPhase;

// A camera with its lens and control beside the three anchors the control is given, driven by
// queued touches and keys with a frame run after each step. The free-look and driver anchors share
// one spot; the station's stands apart with a quarter turn, so a jump to it shows in both position
// and yaw.
class CameraTouchMovementTest : public testing_support::EngineFixture {
protected:
    CameraTouchMovementTest() {
        input = &engine->AddModule<engine::Input>();
        centre = engine->CreateObject("FreeHandPos");
        centre->transform().localPosition = {0.0f, 1.0f, 0.0f};
        engine::GameObject* driver = engine->CreateObject("DriverView");
        driver->transform().localPosition = {0.0f, 1.0f, 0.0f};
        engine::GameObject* station = engine->CreateObject("StationView");
        station->transform().localPosition = {30.0f, 5.0f, -4.0f};
        station->transform().SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
        engine::GameObject* camera = engine->CreateObject("Main Camera");
        camera->transform().SetLocalEulerAngles({30.0f, 0.0f, 0.0f});
        lens = camera->AddComponent<engine::CameraLens>();
        lens->fieldOfView = 50.0f;
        control = camera->AddComponent<CameraTouchMovementControl>();
        control->_tFreeHandPos = centre;
        control->_tDriverView = driver;
        control->_tStationView = station;
        // The anchors are assigned before this first frame, in which the control starts and puts
        // the camera on its orbit; tests read the result straight away.
        Run(1);
    }

    float Pitch() { return control->transform().eulerAngles().x; }
    float Yaw() {
        const float y = control->transform().eulerAngles().y;
        // Angles above 180 read as negative, so 350 becomes -10 and a small turn across zero gives
        // a small difference, not a jump of 360.
        return y > 180.0f ? y - 360.0f : y;
    }
    void Touch(int finger, TouchPhase phase, glm::vec2 at) { input->QueueTouch(finger, phase, at); }
    /// One finger from `from` by `step` a frame for `frames` frames, then lifted.
    void Drag(glm::vec2 from, glm::vec2 step, int frames) {
        Touch(1, TouchPhase::Began, from);
        Run(1);
        for (int i = 1; i <= frames; ++i) {
            Touch(1, TouchPhase::Moved, from + step * static_cast<float>(i));
            Run(1);
        }
        // Lifted at the last moved position, so the lift adds no movement of its own.
        Touch(1, TouchPhase::Ended, from + step * static_cast<float>(frames));
        Run(1);
    }
    /// Two fingers about the middle, `gap` apart, closing by `step` a frame for `frames`, then
    /// lifted as they move on: a lift is still a frame of the pinch.
    void Pinch(float gap, float step, int frames) {
        // Midway between the side limits of 320 and 960. The widest gap reached here, 620 at the
        // end of the spreading pinch, puts the fingers at 330 and 950, still inside both.
        const glm::vec2 middle{640.0f, 360.0f};
        Touch(1, TouchPhase::Began, middle - glm::vec2(gap / 2, 0));
        Touch(2, TouchPhase::Began, middle + glm::vec2(gap / 2, 0));
        Run(1);
        for (int i = 1; i <= frames; ++i) {
            const float g = gap - step * static_cast<float>(i);
            Touch(1, TouchPhase::Moved, middle - glm::vec2(g / 2, 0));
            Touch(2, TouchPhase::Moved, middle + glm::vec2(g / 2, 0));
            Run(1);
        }
        // One step beyond the last move: a gap of 400 closing by 20 for 3 frames moves to 340 and
        // lifts at 320.
        const float last = gap - step * static_cast<float>(frames + 1);
        Touch(1, TouchPhase::Ended, middle - glm::vec2(last / 2, 0));
        Touch(2, TouchPhase::Ended, middle + glm::vec2(last / 2, 0));
        Run(1);
    }

    engine::Input* input = nullptr;
    engine::GameObject* centre = nullptr;
    engine::CameraLens* lens = nullptr;
    CameraTouchMovementControl* control = nullptr;
};

TEST_F(CameraTouchMovementTest, StartsOrbitingTheCentreWithTheSceneFieldOfView) {
    EXPECT_EQ(CameraTouchMovementControl::Instance(), control);
    EXPECT_FLOAT_EQ(control->touchLeftLimit, 320.0f);
    EXPECT_FLOAT_EQ(control->touchRightLimit, 960.0f);
    EXPECT_FLOAT_EQ(lens->fieldOfView, 50.0f);
    const glm::vec3 offset = control->transform().position() - centre->transform().position();
    // The length of the offset is compared rather than the position, so the check holds for any
    // starting angles on the orbit.
    EXPECT_NEAR(glm::length(offset), control->distance, 1e-3f);
}

TEST_F(CameraTouchMovementTest, ADragTurnsTheCameraAndTheTurnDiesAway) {
    const float yaw = Yaw();
    Drag({500.0f, 360.0f}, {10.0f, 0.0f}, 5);
    const float turned = Yaw() - yaw;
    EXPECT_GT(turned, 2.0f) << "dragging right turns the camera";
    // Lifted, the turn goes on at 95 % of the last frame's each frame.
    const float a = Yaw();
    Run(1);
    const float b = Yaw();
    Run(1);
    const float c = Yaw();
    EXPECT_GT(b - a, 0.0f);
    // Three readings give two turns in a row, and their ratio is the decay whatever the speed of
    // the drag: a turn of 2 degrees is followed by one of 1.9.
    EXPECT_NEAR((c - b) / (b - a), 0.95f, 1e-3f);
}

TEST_F(CameraTouchMovementTest, TheSideQuartersDoNotTurnTheCamera) {
    const float yaw = Yaw();
    Drag({200.0f, 360.0f}, {10.0f, 0.0f}, 5); // starts in the left quarter, stays in it
    // Goes from 1100 to 1050, so it stays right of the 960 limit throughout.
    Drag({1100.0f, 360.0f}, {-10.0f, 0.0f}, 5);
    EXPECT_NEAR(Yaw(), yaw, 1e-3f);

    // Moving into a side quarter ends the drag; the turn under way only dies away.
    Touch(1, TouchPhase::Began, {900.0f, 360.0f});
    Run(1);
    Touch(1, TouchPhase::Moved, {950.0f, 360.0f});
    Run(1);
    Touch(1, TouchPhase::Moved, {1000.0f, 360.0f});
    Run(1);
    EXPECT_FALSE(control->isSingleTouchEnabled);
    const float a = Yaw();
    Touch(1, TouchPhase::Moved, {940.0f, 360.0f}); // back in the band, but the drag is over
    Run(1);
    const float b = Yaw();
    Run(1);
    const float c = Yaw();
    // Had the drag resumed at 940, its own movement would be added to the turn and this ratio
    // would be off.
    EXPECT_NEAR((c - b) / (b - a), 0.95f, 1e-3f);
}

TEST_F(CameraTouchMovementTest, PitchStaysWithinItsLimitsAndItsMomentumFallsByATenth) {
    // Thirty steps of 40 are 1200 pixels, more than the screen is high, so that it is the limit
    // that stops the pitch.
    Drag({640.0f, 360.0f}, {0.0f, 40.0f}, 30); // finger down the screen: the camera rises
    // At 0.9 a frame, 60 frames leave about 0.2 % of the momentum, so the pitch has settled when
    // it is read.
    Run(60);
    EXPECT_NEAR(Pitch(), control->yMaxLimit, 1e-2f);
    Drag({640.0f, 700.0f}, {0.0f, -40.0f}, 15);
    Run(60);
    EXPECT_NEAR(Pitch(), control->yMinLimit, 1e-2f);

    // Only 6 pixels, starting from the lower limit: the coasting pitch must not run into a limit,
    // which would cut a step short and spoil the ratio.
    Drag({640.0f, 300.0f}, {0.0f, 3.0f}, 2);
    const float a = Pitch();
    Run(1);
    const float b = Pitch();
    Run(1);
    const float c = Pitch();
    EXPECT_NEAR((c - b) / (b - a), 0.9f, 1e-2f);
}

TEST_F(CameraTouchMovementTest, APinchZoomsWithinItsLimitsAndCoastsAfterTheFingersLift) {
    Pinch(400.0f, 20.0f, 3); // fingers together: the view widens
    EXPECT_GT(control->fieldOfView, 50.0f);
    const float a = control->fieldOfView;
    Run(1);
    const float b = control->fieldOfView;
    Run(1);
    const float c = control->fieldOfView;
    EXPECT_GT(b, a) << "the zoom goes on after the fingers lift";
    EXPECT_NEAR((c - b) / (b - a), 0.9f, 1e-3f);
    EXPECT_FLOAT_EQ(lens->fieldOfView, control->fieldOfView);

    Pinch(600.0f, 40.0f, 12);
    Run(120);
    EXPECT_FLOAT_EQ(control->fieldOfView, control->zoomMaximum);
    Pinch(100.0f, -40.0f, 12); // spreading them narrows it
    Run(120);
    EXPECT_FLOAT_EQ(control->fieldOfView, control->zoomMinimum);

    // A pinch with a finger in a side quarter is no pinch.
    const float before = control->fieldOfView;
    Touch(1, TouchPhase::Began, {100.0f, 360.0f});
    Touch(2, TouchPhase::Began, {700.0f, 360.0f});
    Run(1);
    // From 100 to 300 the first finger stays left of the 320 limit, while the second rests at 700,
    // inside the band. One finger outside is enough to refuse the pinch.
    Touch(1, TouchPhase::Moved, {300.0f, 360.0f});
    Run(5);
    EXPECT_FALSE(control->isMultiTouchEnabled);
    EXPECT_FLOAT_EQ(control->fieldOfView, before);
}

TEST_F(CameraTouchMovementTest, TheCameraButtonJumpsToTheAnchorOfTheMode) {
    // Differs from the 50 the lens began with and the 60 the button sets, so the checks below can
    // tell which value the lens holds.
    control->fieldOfView = 40.0f;
    control->OnChangeCameraButtonClick();
    EXPECT_EQ(control->transform().position(), centre->transform().position());
    EXPECT_FLOAT_EQ(lens->fieldOfView, 60.0f);
    Run(1);
    EXPECT_FLOAT_EQ(lens->fieldOfView, 40.0f) << "the next frame the stored field of view applies";

    control->eCAMERAMODE = CAMERA_MODE::StationView;
    control->OnChangeCameraButtonClick();
    Run(1);
    EXPECT_NEAR(glm::distance(control->transform().position(), glm::vec3(30.0f, 5.0f, -4.0f)), 0.0f, 1e-4f);
    EXPECT_NEAR(Yaw(), 90.0f, 1e-2f);
    // Read a frame after the press, like the second check above, but here the lens keeps 60 and
    // does not go back to the stored 40.
    EXPECT_FLOAT_EQ(lens->fieldOfView, 60.0f);
    Drag({640.0f, 360.0f}, {10.0f, 0.0f}, 5);
    EXPECT_NEAR(Yaw(), 90.0f, 1e-2f) << "an anchored camera ignores drags";
}

TEST_F(CameraTouchMovementTest, WAndSMoveTheOrbitCentreAlongTheWorldAxis) {
    input->QueueKey("w", true);
    Run(10);
    // Ten frames with the key held take z from 0 to 1, so the centre moves 0.1 a frame.
    EXPECT_NEAR(centre->transform().position().z, 1.0f, 1e-4f);
    input->QueueKey("w", false);
    // Queued together with the release of "w", so both take effect in the same frame. The five
    // frames that follow take z back from 1 to 0.5.
    input->QueueKey("s", true);
    Run(1);
    Run(4);
    EXPECT_NEAR(centre->transform().position().z, 0.5f, 1e-4f);
}

} // namespace
