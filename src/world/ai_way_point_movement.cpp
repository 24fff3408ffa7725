/*
 * Moves an object through a list of points while the game is in GamePlay and mb_IsStart is set.
 * Each Update first advances waypointID if the current point is within reach, then steps towards
 * the chosen point, staying with the last one at the end. OnRequestToSetInitialPosition rewinds
 * the walk and clears mb_IsStart, so the object waits until that flag is set again.
 */
#include "world/ai_way_point_movement.h"

#include <algorithm>

#include "engine/core/clock.h"
#include "state/global_variables.h"

void AIWayPointMovement::Awake() {
    _transform = &transform();
    // Kept for the reset, which falls back on this position when there is no first waypoint.
    startPosition_ = transform().position();
    startRotation_ = transform().rotation();
}

void AIWayPointMovement::Start() {
    waypointID = 0;
    _transform = &transform();
}

void AIWayPointMovement::Update() {
    if (GlobalVariables::mGameState != eGAME_STATE::GamePlay || !mb_IsStart || _WayPoints.empty()) {
        return;
    }
    const int last = static_cast<int>(_WayPoints.size()) - 1;
    waypointID = std::clamp(waypointID, 0, last);
    if (!_WayPoints[static_cast<size_t>(waypointID)]) {
        return;
    }
    const glm::vec3 here = _transform->position();
    if (glm::distance(here, _WayPoints[static_cast<size_t>(waypointID)]->transform().position()) <=
        _fWayPointRadius) {
        waypointID = std::min(waypointID + 1, last);
    }
    // Fetched again because the index may just have moved on to an unset entry.
    engine::GameObject* point = _WayPoints[static_cast<size_t>(waypointID)].get();
    if (!point) {
        return;
    }
    const glm::vec3 target = point->transform().position();
    const glm::vec3 toTarget = target - here;
    const float gap = glm::length(toTarget);
    const float step = mf_Speed * engine::Time::deltaTime();
    // Capping the step prevents overshoot: at speed 5 and a 0.02 s frame the step is 0.1, so a gap
    // of 0.05 lands on the target and a gap of 2 closes by a twentieth. A zero gap takes the first
    // branch, which avoids dividing by it.
    _transform->SetPosition(gap <= step ? target : here + toTarget * (step / gap));
    // Standing on the point there is no direction left to face.
    if (mb_IsOrientToPath && glm::length(target - _transform->position()) > 1e-3f) {
        _transform->LookAt(target);
    }
}

void AIWayPointMovement::OnRequestToSetInitialPosition() {
    waypointID = 0;
    if (!_WayPoints.empty() && _WayPoints.front()) {
        transform().SetPosition(_WayPoints.front()->transform().position());
        // Facing the way it will set off, as it was laid.
        transform().SetRotation(startRotation_);
    } else {
        transform().SetPosition(startPosition_);
        transform().SetRotation(startRotation_);
    }
    mb_IsStart = false;
}
