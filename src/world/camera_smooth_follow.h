#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "state/global_variables.h"

/// The gameplay camera: opening fly-by views while the run is held, then it follows the train in
/// the view the controller asks for, or stands at a fixed trackside spot.
class CameraSmoothFollowWithRotation : public engine::Behaviour {
public:
    static CameraSmoothFollowWithRotation* Instance();

    engine::Ref<engine::GameObject> target;                       // the train's root
    std::vector<engine::Ref<engine::GameObject>> cameraPositions; // anchors on the train
    float openingSeconds = 3.0f;                                  // length of the fly-by
    float followSharpness = 4.0f;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

    /// Follows the train in the view held in GlobalVariables::mCameraMode.
    void SetTargetForCameraToFollow();
    /// Fixes the camera at a trackside spot (or the driver's seat when there is none).
    void SetCameraToStatic(engine::Transform* spot, e_CAMERA_MODE mode);

private:
    void Place(float dt, bool snap);
    static engine::Ref<CameraSmoothFollowWithRotation> _instance;
    double startedAt_ = 0.0;
    bool opening_ = true;
    engine::Ref<engine::GameObject> staticSpot_;
    bool snapNext_ = true;
};
