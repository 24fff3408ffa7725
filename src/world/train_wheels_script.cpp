/*
 * Chooses each wheel body's linear drag every frame from the game state and the brake, and copies
 * the physics wheels' spin onto the visible ones. Held states get a heavy drag at once, braking
 * blends toward a moderate one, and free running has none. This works beside the torque that
 * TrainMovementScript applies.
 */
#include "world/train_wheels_script.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/physics/rigid_body.h"
#include "run/game_play_manager.h"
#include "world/train_movement_script.h"

void TrainWheelsScript::Start() {
    if (auto* body = gameObject().GetComponent<engine::RigidBody>()) {
        body->maxAngularVelocity = 50.0f;
    }
}

void TrainWheelsScript::Update() {
    auto* body = gameObject().GetComponent<engine::RigidBody>();
    if (!body) {
        return;
    }
    GamePlayManager* gpm = GamePlayManager::Instance();
    if (!gpm) {
        body->drag = 0.1f;
        return;
    }
    switch (GlobalVariables::mGameState) {
    case eGAME_STATE::InitialDelay:
    case eGAME_STATE::LevelComplete:
    case eGAME_STATE::LevelFailed:
    case eGAME_STATE::Station:
        // Set outright, not blended, and ahead of the brake check, so a held train is stopped
        // whatever the brake says.
        body->drag = 50.0f;
        return;
    default:
        break;
    }
    // The brake that applies is the one of the train this wheel belongs to.
    auto* train = gameObject().GetComponentInParent<TrainMovementScript>();
    // The && binds before the ?:, so a wheel with no train script above it follows the player's
    // brake.
    const bool braking = train && train->isOpponent ? gpm->mb_IsAIBreak : gpm->mb_IsBreak;
    if (braking) {
        // An exponential blend reaches the braking drag on the same curve at any frame rate.
        const float t = 1.0f - std::exp(-std::max(f_DragSpeed, 0.0f) * engine::Time::deltaTime());
        // With f_DragSpeed 0.5 and a frame of 0.02, t is about 0.01 and drag rises from 0 to about
        // 0.03. Drag above 3, as after a held state, comes down toward 3 instead.
        body->drag += (3.0f - body->drag) * t;
    } else {
        // Released in one step, so the next braking builds up from zero again.
        body->drag = 0.0f;
    }
}

void TrainWheels::FixedUpdate() {
    // Pairs go by index, and entries beyond the shorter list are ignored.
    const size_t n = std::min(_WheelColliders.size(), _Wheels.size());
    for (size_t i = 0; i < n; ++i) {
        if (!_WheelColliders[i] || !_Wheels[i]) {
            continue;
        }
        const glm::vec3 physics = _WheelColliders[i]->transform().localEulerAngles();
        glm::vec3 shown = _Wheels[i]->transform().localEulerAngles();
        // Only the spin about x is copied; the mesh keeps its own y and z angles.
        shown.x = physics.x;
        _Wheels[i]->transform().SetLocalEulerAngles(shown);
    }
}
