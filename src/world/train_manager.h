#pragma once

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

class GamePlayManager;
class CameraSmoothFollowWithRotation;

/// Creates the train the player selected when a gameplay scene starts and hands it to the
/// level-run controller and the camera.
class TrainManager : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> _CurrentTrainObject;
    std::vector<std::string> _DiffTrains;      // train prefabs by train number
    engine::Ref<engine::GameObject> _trainPos; // where the train is placed
    engine::Ref<engine::GameObject>
        _GamePlayManager; // the controller's object (inactive until the train exists)
    engine::Ref<CameraSmoothFollowWithRotation> _smoothFollow;

    void Start() override { RequestToInstantiateToFreeMode(); }
    void RequestToInstantiateToFreeMode();
};
