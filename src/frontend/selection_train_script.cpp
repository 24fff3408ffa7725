/*
 * Saves a train's starting pose so that its camera anchor's position can be restored, and spins a
 * turntable by frame time.
 */
#include "frontend/selection_train_script.h"

#include "engine/core/clock.h"

void SelectionTrainScript::Awake() {
    if (TrainFrontViewCameraPos) {
        _startPos = TrainFrontViewCameraPos->transform().localPosition;
    }
    _startRotation = transform().localRotation;
}

void SelectionTrainScript::ResetToOriginalPos() {
    if (TrainFrontViewCameraPos) {
        TrainFrontViewCameraPos->transform().localPosition = _startPos;
    }
}

void SelectionTrainScript::setParent(engine::Transform* _parent) {
    transform().SetParent(_parent);
}

void CenterBaseRotation::Update() {
    const float degrees = f_RotationSpeed * engine::Time::deltaTime();
    // Multiplied on the right, the turn is about the model's own Y axis; a 0.5 s frame adds 5
    // degrees.
    transform().localRotation =
        transform().localRotation * glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 1.0f, 0.0f));
}
