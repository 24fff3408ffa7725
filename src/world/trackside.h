#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

/// On a trigger volume that starts computer-driven traffic.
class TrainAIEnableOnTrigger : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::GameObject>> _movers; // objects whose AIWayPointMovement starts
    int started = 0;
    void OnTriggerToEnableAIMovement();
};

/// A signal's approach volume: the signal turns red as the train comes near.
class TrainSignalHandler : public engine::Behaviour {
public:
    bool isRed = false;
    void SetSignalToRed() { isRed = true; }
};

/// A trackside camera spot: where the fixed camera stands.
class TrainStaticCamera : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> _staticCameraTransform;
};
