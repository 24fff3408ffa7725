/*
 * Drives a camera from its mode. On the driver and station anchors it copies the target's pose
 * each frame and ignores touches. In the other modes touches become yaw, pitch and zoom offsets
 * that fade frame by frame, and the camera is placed at `distance` from the target. Start must run
 * first: until it sets the band limits, both are 0 and no touch falls between them.
 */
#include "frontend/camera_touch_movement_control.h"

#include <algorithm>
#include <cmath>

#include "engine/input/input.h"
#include "engine/input/input_state.h"
#include "engine/render/mesh_renderer.h"

namespace {

/// The finger's place with y up, as a phone's screen pixels count.
glm::vec3 ScreenPoint(glm::vec2 reference) {
    return {reference.x, engine::Input::kReferenceSize.y - reference.y, 0.0f};
}

constexpr float kAnchorFieldOfView = 60.0f;

} // namespace

engine::Ref<CameraTouchMovementControl> CameraTouchMovementControl::_instance;

CameraTouchMovementControl* CameraTouchMovementControl::Instance() {
    return _instance.get();
}

void CameraTouchMovementControl::Start() {
    // The camera started last is the one Instance returns; once it is destroyed, the Ref gives
    // null.
    _instance = this;
    diffInMag = 0.0f;
    if (auto* lens = gameObject().GetComponent<engine::CameraLens>()) {
        fieldOfView = lens->fieldOfView;
    }
    // Whole screen units, rounded down, as the width divides on a phone.
    const int width = static_cast<int>(engine::Input::kReferenceSize.x);
    // The division is on integers: a width of 1366 would give 341, so the band would run from 341
    // to 1025, both edges excluded.
    touchLeftLimit = static_cast<float>(width / 4);
    touchRightLimit = static_cast<float>(width - width / 4);
    target = _tFreeHandPos;
}

void CameraTouchMovementControl::OnChangeCameraButtonClick() {
    // For the two anchor views only the target changes here, and Update then moves the camera.
    // Modes without a case keep the target they had.
    switch (eCAMERAMODE) {
    case CAMERA_MODE::DriverView:
        target = _tDriverView;
        break;
    case CAMERA_MODE::StationView:
        target = _tStationView;
        break;
    case CAMERA_MODE::FreeHand:
        target = _tFreeHandPos;
        if (target) {
            transform().SetPosition(target->transform().position());
            transform().SetRotation(target->transform().rotation());
        }
        if (auto* lens = gameObject().GetComponent<engine::CameraLens>()) {
            // Only the lens is set. The fieldOfView member keeps the pinched zoom, and Update
            // writes it back.
            lens->fieldOfView = kAnchorFieldOfView;
        }
        break;
    default:
        break;
    }
}

void CameraTouchMovementControl::ReadTouches() {
    using engine::InputState;
    const int count = InputState::touchCount();
    if (count == 1) {
        const engine::Touch& touch = InputState::GetTouch(0);
        const glm::vec3 at = ScreenPoint(touch.position);
        // Leaving the band ends the drag; coming back does not resume it, since only a new Began
        // inside the band does.
        if (!InBand(at.x)) {
            isSingleTouchEnabled = false;
            return;
        }
        if (touch.phase == engine::TouchPhase::Began) {
            initialPos = at;
            isSingleTouchEnabled = true;
        }
        if (touch.live() && isSingleTouchEnabled) {
            xDiff = at.x - initialPos.x;
            yDiff = at.y - initialPos.y;
            // Moves along with the finger, so the differences are per frame, not since the press.
            // With the default response of 0.1, moving 12 units gives an offset of 1.2 degrees.
            initialPos = at;
            // A finger at rest leaves the old offset alone, so the turn fades out instead of
            // stopping dead.
            if (std::abs(xDiff) > 0.01f) {
                xOffset = xDiff * response;
            }
            if (std::abs(yDiff) > 0.01f) {
                yOffset = yDiff * response;
            }
        } else if (!touch.live()) {
            isSingleTouchEnabled = false;
        }
    } else if (count == 2) {
        isSingleTouchEnabled = false;
        isMultiTouchEnabled = InBand(ScreenPoint(InputState::GetTouch(0).position).x) &&
                              InBand(ScreenPoint(InputState::GetTouch(1).position).x);
    } else {
        isSingleTouchEnabled = false;
        isMultiTouchEnabled = false;
    }
}

void CameraTouchMovementControl::Update() {
    auto* lens = gameObject().GetComponent<engine::CameraLens>();
    engine::Transform& me = transform();
    if (eCAMERAMODE == CAMERA_MODE::DriverView || eCAMERAMODE == CAMERA_MODE::StationView) {
        if (target) {
            me.SetPosition(target->transform().position());
            me.SetRotation(target->transform().rotation());
        }
        if (lens) {
            lens->fieldOfView = kAnchorFieldOfView;
        }
        return;
    }

    ReadTouches();
    // Fades per frame, not per second: a yaw offset of 1.2 turns the camera by 1.14 degrees, then
    // by 1.083. Pitch fades faster.
    xOffset *= 0.95f;
    yOffset *= 0.9f;

    eulerAngle = me.eulerAngles();
    // Angles read back from a rotation come in 0..360; the pitch limits are about the horizon.
    float pitch = eulerAngle.x > 180.0f ? eulerAngle.x - 360.0f : eulerAngle.x;
    // An angle read as 350 becomes -10, which the default limits raise to 10. Unconverted, it
    // would be clamped to 80 instead.
    pitch = std::clamp(pitch - yOffset, yMinLimit, yMaxLimit);
    const glm::vec3 angles{pitch, eulerAngle.y + xOffset, eulerAngle.z};
    const glm::quat rotation = engine::Transform::FromEuler(angles);
    me.SetRotation(rotation);
    if (target) {
        me.SetPosition(target->transform().position() + rotation * glm::vec3(0.0f, 0.0f, -distance));
    }
    // Must follow the placement, which needs the orbit rotation. This replaces that rotation, and
    // the next frame starts from the angles it leaves.
    if (_tDriverView) {
        me.LookAt(_tDriverView->transform().position());
    }

    if (isMultiTouchEnabled) {
        const engine::Touch& a = engine::InputState::GetTouch(0);
        const engine::Touch& b = engine::InputState::GetTouch(1);
        // Taking off each finger's last movement gives the previous spacing. Fingers spreading
        // from 200 to 230 give -30, scaled to -3 and faded to -2.7, so a view of 60 narrows to
        // 57.3.
        const float before = glm::length((a.position - a.deltaPosition) - (b.position - b.deltaPosition));
        const float now = glm::length(a.position - b.position);
        float change = before - now;
        if (std::abs(change) > 0.001f) {
            change *= zoomResponse;
        }
        diffInMag = change;
    }
    diffInMag *= 0.9f;
    fieldOfView = std::clamp(fieldOfView + diffInMag, zoomMinimum, zoomMaximum);
    if (lens) {
        lens->fieldOfView = fieldOfView;
    }

    // Shifts the target object itself along world z, with "w" winning over "s". The camera was
    // placed earlier in this call, so it follows on the next frame.
    if (target) {
        if (engine::InputState::GetKey("w")) {
            target->transform().SetPosition(target->transform().position() + glm::vec3(0.0f, 0.0f, 0.1f));
        } else if (engine::InputState::GetKey("s")) {
            target->transform().SetPosition(target->transform().position() - glm::vec3(0.0f, 0.0f, 0.1f));
        }
    }
}
