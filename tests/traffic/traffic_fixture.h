#pragma once

// A headless engine with physics and tweens, the run in GamePlay, for the line's traffic.

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/rigid_body.h"
#include "engine/tween/tween_module.h"
#include "state/global_variables.h"
#include "support/fixture.h"

namespace testing_support {

class TrafficFixture : public EngineFixture {
protected:
    TrafficFixture() {
        // Modules come before any object that uses them.
        engine->AddModule<engine::PhysicsModule>();
        engine->AddModule<engine::TweenModule>();
        GlobalVariables::mGameState = eGAME_STATE::GamePlay;
    }

    engine::GameObject* Point(const std::string& name, glm::vec3 at) {
        engine::GameObject* o = engine->CreateObject(name);
        o->transform().SetPosition(at);
        return o;
    }
    /// A static trigger box of `size` at `at`.
    engine::BoxCollider* TriggerBox(const std::string& name, glm::vec3 at, glm::vec3 size = glm::vec3(6.0f)) {
        engine::GameObject* o = Point(name, at);
        auto* box = o->AddComponent<engine::BoxCollider>(glm::vec3(0.0f), size);
        box->isTrigger = true;
        return box;
    }
};

} // namespace testing_support
