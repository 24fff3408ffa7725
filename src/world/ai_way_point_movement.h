#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/behaviour.h"

/// A computer-driven train on its way points. So far it carries what the crash handling needs:
/// whether it moves, and its way back to its starting place.
class AIWayPointMovement : public engine::Behaviour {
public:
    bool mb_IsStart = false;

    void Awake() override;
    /// Puts the train back where it started.
    void OnRequestToSetInitialPosition();

private:
    glm::vec3 startPosition_{0.0f};
    glm::quat startRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};
