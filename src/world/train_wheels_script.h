#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"

/// On each wheel body: sets the wheel's linear drag, which is how the train is held and braked.
class TrainWheelsScript : public engine::Behaviour {
public:
    float f_DragSpeed = 0.5f; // rate at which braking drag builds up

    void Start() override;
    void Update() override;
};

/// Keeps the visible wheel meshes turning with the physics wheels.
class TrainWheels : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::GameObject>> _WheelColliders;
    std::vector<engine::Ref<engine::GameObject>> _Wheels;

    void FixedUpdate() override;
};
