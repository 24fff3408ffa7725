/*
 * Starts traffic on request: a trigger either flags the computer-driven train or sends each road
 * vehicle along its path with a tween.
 */
#include "world/trackside.h"

#include "engine/tween/tween.h"
#include "world/ai_way_point_movement.h"

void RoadVehiclePath::Place(const glm::vec3& point) {
    if (local) {
        transform().localPosition = point;
    } else {
        transform().SetPosition(point);
    }
}

void RoadVehiclePath::StartMove() {
    // With fewer than two points there is no path to drive, and a tween already running is left
    // alone.
    if (points.size() < 2) {
        return;
    }
    // Cancelling first makes a repeated request start over from the first point.
    engine::Tween::cancel(&gameObject());
    Place(points.front());
    moving_ = true;
    engine::TweenDescr& tween = engine::Tween::movePath(&gameObject(), points, duration);
    if (local) {
        tween.setLocal();
    }
    tween.setDelay(delay).setEase(engine::EaseType::Linear).setOrientToPath(true).setOnComplete([this] {
        moving_ = false;
    });
}

void RoadVehiclePath::ResetToStart() {
    engine::Tween::cancel(&gameObject());
    // Otherwise only the completion callback clears this flag.
    moving_ = false;
    if (!points.empty()) {
        Place(points.front());
    }
}

void TrainAIEnableOnTrigger::OnTriggerToEnableAIMovement() {
    if (_TrainAIScript) {
        _TrainAIScript->mb_IsStart = true;
        return;
    }
    for (auto& car : _CarsAIScript) {
        if (car) {
            car->StartMove();
        }
    }
}
