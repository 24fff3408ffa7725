#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

/// A fixed camera spot along the line, on a `StaticCameraEntry` volume. Only whether the spot's
/// transform is set matters: with it the camera films from the train's bridge anchor, without it
/// from the driver's seat.
class TrainStaticCamera : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> _staticCameraTransform; // scene
};
