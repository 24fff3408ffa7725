#include "world/ai_way_point_movement.h"

#include "engine/core/game_object.h"

void AIWayPointMovement::Awake() {
    startPosition_ = transform().position();
    startRotation_ = transform().rotation();
}

void AIWayPointMovement::OnRequestToSetInitialPosition() {
    transform().SetPosition(startPosition_);
    transform().SetRotation(startRotation_);
}
