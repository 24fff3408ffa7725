#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace engine {
class RigidBody;
}

/// The decorative train behind the main menu: it drives its wheels with a torque that eases
/// toward a constant and is cut while the train runs faster than `currentMaxSpeed`.
class MenuTrainMovement : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::RigidBody>> _WheelRigidBodys;
    int _iConstantForMoveVelocity = 300;
    float _fTrainMoveVelocity = 0.0f;
    float currentMaxSpeed = 20.0f;
    float m_fTrainSpeed = 0.0f;

    void Update() override;

    /// The speed measure of a wheel moving at `velocity`: its squared length, truncated, over 5.
    static int SpeedMeasure(float squaredVelocity);
};
