#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

/// One train model on the train page, with the camera anchor in front of it and the point on its
/// engine the camera looks at. Remembers where the anchor started, so a drag can be undone when
/// the player moves on to another train.
class SelectionTrainScript : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> TrainFrontViewCameraPos;
    engine::Ref<engine::GameObject> TrainEngineTarget;
    glm::vec3 _startPos{0.0f};
    glm::quat _startRotation{1.0f, 0.0f, 0.0f, 0.0f};

    void Awake() override;
    /// Puts the camera anchor back where it started.
    void ResetToOriginalPos();
    /// Moves the model under `_parent`, keeping where it stands in the world.
    void setParent(engine::Transform* _parent);
};

/// A turntable: turns its model about the vertical axis at a steady rate.
class CenterBaseRotation : public engine::Behaviour {
public:
    float f_RotationSpeed = 10.0f; // degrees per second

    void Update() override;
};
