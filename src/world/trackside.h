#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "world/signals.h"
#include "world/train_static_camera.h"

class AIWayPointMovement;

/// A road vehicle at a level crossing: it waits until asked, then drives its path once.
class RoadVehiclePath : public engine::Behaviour {
public:
    std::vector<glm::vec3> points; // first to last; relative to the parent when `local`
    bool local = false;
    float duration = 10.0f; // seconds for the whole path
    float delay = 0.0f;     // seconds between the request and setting off

    /// Sets off along the path from its first point.
    void StartMove();
    /// Back on the first point, stopped (a reused section starts its traffic again).
    void ResetToStart();
    bool moving() const { return moving_; }

private:
    void Place(const glm::vec3& point);
    bool moving_ = false;
};

/// On a trigger volume that starts traffic as the player's train arrives: a computer-driven
/// train if one is set, otherwise the road vehicles.
class TrainAIEnableOnTrigger : public engine::Behaviour {
public:
    engine::Ref<AIWayPointMovement> _TrainAIScript;
    std::vector<engine::Ref<RoadVehiclePath>> _CarsAIScript;

    void OnTriggerToEnableAIMovement();
};
