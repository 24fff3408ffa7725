/*
 * Each frame the first wheel's velocity gives the train's speed, and that one reading decides
 * whether the wheels get torque.
 */
#include "frontend/menu_train_movement.h"

#include <glm/glm.hpp>

#include "engine/core/clock.h"
#include "engine/physics/rigid_body.h"

int MenuTrainMovement::SpeedMeasure(float squaredVelocity) {
    // The value is cut to a whole number twice: a squared velocity of 104.9 becomes 104, then 20,
    // which already stops the torque at the default limit of 20.
    return static_cast<int>(squaredVelocity) / 5;
}

void MenuTrainMovement::Update() {
    if (_WheelRigidBodys.empty() || !_WheelRigidBodys.front()) {
        return;
    }
    const glm::vec3 v = _WheelRigidBodys.front()->velocity();
    m_fTrainSpeed = static_cast<float>(SpeedMeasure(glm::dot(v, v)));
    // The easing step runs once per wheel, so a train with more wheels reaches full torque sooner.
    for (const auto& wheel : _WheelRigidBodys) {
        _fTrainMoveVelocity += (static_cast<float>(_iConstantForMoveVelocity) - _fTrainMoveVelocity) *
                               (engine::Time::deltaTime() * 0.01f);
        if (wheel && currentMaxSpeed > m_fTrainSpeed) {
            wheel->AddRelativeTorque({_fTrainMoveVelocity, 0.0f, 0.0f});
        }
    }
}
