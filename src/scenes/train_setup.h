#pragma once

#include "world/track_builder.h"

namespace engine {
class Engine;
class GameObject;
} // namespace engine
class CameraSmoothFollowWithRotation;

/// Where the train will start and the camera that will follow it.
struct TrainStart {
    engine::GameObject* position = nullptr;
    CameraSmoothFollowWithRotation* follow = nullptr;
};

/// Marks the train's start far enough along `first` for the whole selected train to stand on
/// rails, and adds the main camera, its follow behaviour off until the train exists.
TrainStart PlaceTrainStart(engine::Engine& e, const TrackBuilder::BuiltSection& first);

/// Adds the train manager, which creates the selected train at `start`, and the controller that
/// waits inactive until it has; also the crash effect a wreck spawns.
void AddTrainControl(engine::Engine& e, const TrainStart& start);
