#pragma once

// A train built by hand: an engine body and two wheels (plain bodies, no physics module, so a
// wheel's velocity is whatever the test sets and the torque a step adds stays readable), the
// engine's trigger handler, and the level-run controller it reports to.

#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/tween/tween_module.h"
#include "engine/ui/text.h"
#include "run/game_play_manager.h"
#include "run/level_enabler.h"
#include "state/global_variables.h"
#include "support/fixture.h"
#include "world/level_manager.h"
#include "world/train_collision_handler.h"
#include "world/train_movement_script.h"
#include "world/trigger_properties_for_train.h"

namespace testing_support {

class TrainWorldFixture : public EngineFixture {
protected:
    TrainWorldFixture() {
        engine->AddModule<engine::TweenModule>();
        levelManager::NumofStations = 2;

        km = engine->CreateObject("KM-Dist")->AddComponent<engine::Text>();
        limitText = engine->CreateObject("MaxSpeedText")->AddComponent<engine::Text>();
        gpm = engine->CreateObject("GamePlayManager")->AddComponent<GamePlayManager>();

        engine::GameObject* root = engine->CreateObject("Player-0");
        root->tag = "TrainDriver";
        engine::GameObject* body = engine->CreateObject("Engine", &root->transform());
        engineBody = body->AddComponent<engine::RigidBody>();
        handler = body->AddComponent<TrainCollisionHandler>();
        handler->IsEngine = true;
        movement = root->AddComponent<TrainMovementScript>();
        movement->_EngineRigidBody = engineBody;
        movement->_scrEngineColliderScript = handler;
        movement->_iConstantForMoveVelocity = 100;
        movement->_fMaxSpeedOfTrain = 100.0f;
        for (int i = 0; i < 2; ++i) {
            engine::GameObject* w = engine->CreateObject("Wheel" + std::to_string(i), &root->transform());
            auto* rb = w->AddComponent<engine::RigidBody>();
            movement->_WheelRigidBodys.emplace_back(rb);
            wheels[i] = rb;
        }
        gpm->_trainMovementScript = movement;
        Run(1); // starts everything; the train opens its doors and sets the limit to 60
        GlobalVariables::mGameState = eGAME_STATE::GamePlay;
    }

    /// One frame with the wheels' pending torques cleared first.
    void Frame() {
        for (auto* w : wheels) {
            w->ClearPending();
        }
        Run(1);
    }
    void SetWheelSpeed(float unitsPerSecond) {
        for (auto* w : wheels) {
            w->SetVelocity({0.0f, 0.0f, unitsPerSecond});
        }
    }
    /// A trigger volume of the given kind.
    TriggerPropertiesForTrain* Volume(const std::string& name, eTRIGGER_STATE kind,
                                      engine::Transform* parent = nullptr) {
        engine::GameObject* o = engine->CreateObject(name, parent);
        o->AddComponent<engine::BoxCollider>();
        auto* t = o->AddComponent<TriggerPropertiesForTrain>();
        t->mTriggerState = kind;
        return t;
    }
    static engine::Collider& ColliderOf(engine::Component* c) {
        return *c->gameObject().GetComponent<engine::Collider>();
    }

    engine::Text* km = nullptr;
    engine::Text* limitText = nullptr;
    GamePlayManager* gpm = nullptr;
    TrainMovementScript* movement = nullptr;
    TrainCollisionHandler* handler = nullptr;
    engine::RigidBody* engineBody = nullptr;
    engine::RigidBody* wheels[2] = {nullptr, nullptr};
};

} // namespace testing_support
