#pragma once

#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

/// A computer-driven train: scripted, not simulated. Once started it glides from way point to
/// way point at a constant speed and parks on the last one. It moves only while the run is in
/// GamePlay, so a pause, a station stop or the crash popup freeze it where it is.
class AIWayPointMovement : public engine::Behaviour {
public:
    bool mb_IsStart = false;
    bool mb_IsOrientToPath = false;                          // scene
    std::vector<engine::Ref<engine::GameObject>> _WayPoints; // scene: the route, in order
    float mf_Speed = 2.0f;                                   // units per second
    float _fWayPointRadius = 1.0f;
    int waypointID = 0;
    engine::Transform* _transform = nullptr;

    void Awake() override;
    void Start() override;
    void Update() override;
    /// Back to way point 0, waiting.
    void OnRequestToSetInitialPosition();

private:
    glm::vec3 startPosition_{0.0f};
    glm::quat startRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};
