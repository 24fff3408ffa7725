/*
 * Moves and turns the train page's camera a little each frame, and turns finger drags into
 * movement of the anchor it follows. `ChangeTrainCamera` sets the anchor, the look-at point and
 * the drag limits; `Update` eases toward them. Drags never touch the camera itself: `ApplyMove`
 * shifts the anchor, and the easing carries the camera after it.
 */
#include "frontend/train_selection_camera.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/clock.h"
#include "engine/input/input.h"
#include "engine/input/input_state.h"
#include "frontend/train_selection_handler.h"

namespace {

/// Touches arrive with y down; the drag rules read like a phone's screen, y up.
glm::vec2 ScreenPoint(glm::vec2 reference) {
    return {reference.x, engine::Input::kReferenceSize.y - reference.y};
}

/// The rotation `t` would have looking at `point`, leaving `t` as it was.
glm::quat LookRotation(engine::Transform& t, glm::vec3 point) {
    // `LookAt` works in place, so the old rotation is put back and `Update` can blend from it.
    const glm::quat before = t.rotation();
    t.LookAt(point);
    const glm::quat after = t.rotation();
    t.SetRotation(before);
    return after;
}

} // namespace

void TrainSelectionCamera::Start() {
    if (trainSelectionUI) {
        trainSelectionUI->SetActive(true);
    }
    const glm::vec2 screen = engine::Input::kReferenceSize;
    // Leaves a margin of an eighth at each side and a tenth at top and bottom; a width of 1000
    // would give 125 to 875.
    xTouchLowerPos = screen.x * 0.125f;
    xTouchHigherPos = screen.x * 0.875f;
    yTouchLowerPos = screen.y * 0.1f;
    yTouchHigherPos = screen.y * 0.9f;
}

void TrainSelectionCamera::Update() {
    if (!_Target) {
        _Target = _StaticPos;
    }
    const float dt = engine::Time::deltaTime();
    engine::Transform& me = transform();
    if (target) {
        const glm::quat want = LookRotation(me, target->transform().position());
        // The clamp stops a long frame from overshooting: at damping 2, a 0.02 s frame covers 0.04
        // of the turn, and 0.5 s or more completes it.
        me.SetRotation(glm::slerp(me.rotation(), want, std::clamp(dt * rotationDamping, 0.0f, 1.0f)));
    }
    if (_Target) {
        const float t = std::clamp(dt * fHeightDamping, 0.0f, 1.0f);
        me.SetPosition(glm::mix(me.position(), _Target->transform().position(), t));
    }
    const TrainSelectionHandler* page = TrainSelectionHandler::Instance();
    if (page && page->mb_IsCameraRotationEnable) {
        HandleTouches();
    }
}

void TrainSelectionCamera::ChangeTrainCamera(engine::GameObject* _target,
                                             engine::GameObject* _trainEngineTarget) {
    if (!_target) {
        _Target = _StaticPos;
        fHeightDamping = 2.0f;
        return;
    }
    _Target = _target;
    target = _trainEngineTarget;
    _targetStartPos = _target->transform().localPosition;
    // Limits are in the anchor's local space: a start at x 1 allows -1 to 3.
    xLowerLimit = _targetStartPos.x - 2.0f;
    xHigherLimit = _targetStartPos.x + 2.0f;
    yLowerLimit = 0.0f;
    yHigherLimit = _targetStartPos.y + 3.0f;
}

bool TrainSelectionCamera::InDragArea(glm::vec2 p) const {
    return p.x >= xTouchLowerPos && p.x <= xTouchHigherPos && p.y >= yTouchLowerPos && p.y <= yTouchHigherPos;
}

void TrainSelectionCamera::HandleTouches() {
    if (engine::InputState::touchCount() == 0) {
        return;
    }
    const engine::Touch& touch = engine::InputState::GetTouch(0);
    const glm::vec2 at = ScreenPoint(touch.position);
    if (touch.phase == engine::TouchPhase::Began) {
        if (!_bIsTouch) {
            _bIsTouch = true;
            _startTouchPoint = at;
        }
        return;
    }
    // A finger that went down while dragging was disabled has no start point, so its moves are
    // ignored.
    if (!_bIsTouch) {
        return;
    }
    _currentTouchPoint = at;
    ApplyMove();
    if (!touch.live()) {
        _bIsTouch = false;
    }
}

void TrainSelectionCamera::ApplyMove() {
    // The start point follows the finger, so once it lies outside the area the rest of that drag
    // is ignored, even if the finger returns.
    if (!InDragArea(_startTouchPoint) || !_Target) {
        return;
    }
    const glm::vec2 d = (_currentTouchPoint - _startTouchPoint) / kTouchUnitsPerAnchorUnit;
    glm::vec3 local = _Target->transform().localPosition;
    local.x = std::clamp(local.x + d.x, xLowerLimit, xHigherLimit);
    // Subtracting makes an upward drag lower the anchor: 100 units up is 2 down.
    local.y = std::clamp(local.y - d.y, yLowerLimit, yHigherLimit);
    _Target->transform().localPosition = local;
    _startTouchPoint = _currentTouchPoint;
}
