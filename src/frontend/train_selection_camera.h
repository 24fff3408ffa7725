#pragma once

#include <glm/glm.hpp>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

/// The train page's camera: eases toward the anchor in front of the train shown while turning to
/// look at its engine, and lets a finger drag that anchor around within a box about where it
/// started. Touches count in the reference space with y up, as screen pixels do on a phone.
class TrainSelectionCamera : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> trainSelectionUI;
    engine::Ref<engine::GameObject> _StaticPos;
    engine::Ref<engine::GameObject> _Target;
    engine::Ref<engine::GameObject> target;
    float fHeightDamping = 3.0f;
    float rotationDamping = 2.0f;

    glm::vec2 _startTouchPoint{0.0f};
    glm::vec2 _currentTouchPoint{0.0f};
    glm::vec3 _targetStartPos{0.0f};
    bool _bIsTouch = false;

    float xLowerLimit = 0.0f, xHigherLimit = 0.0f, yLowerLimit = 0.0f, yHigherLimit = 0.0f;
    float xTouchLowerPos = 0.0f, xTouchHigherPos = 0.0f, yTouchLowerPos = 0.0f, yTouchHigherPos = 0.0f;

    /// Divides a drag in screen units into anchor units: 50 screen units move the anchor one.
    static constexpr float kTouchUnitsPerAnchorUnit = 50.0f;

    void Start() override;
    void Update() override;

    /// Points the camera at a train: `_target` is its front-view anchor, `_trainEngineTarget` the
    /// point to look at. Without an anchor the camera falls back on `_StaticPos`.
    void ChangeTrainCamera(engine::GameObject* _target, engine::GameObject* _trainEngineTarget);

    /// The drag area covers this point (bounds included).
    bool InDragArea(glm::vec2 screenPoint) const;
    /// Applies the finger's movement since the last one to the anchor (see the drag area).
    void ApplyMove();

private:
    void HandleTouches();
};
