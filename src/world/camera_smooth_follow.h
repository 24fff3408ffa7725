#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "state/global_variables.h"

/// A short shake that dies away, as an offset for the camera: strongest at once, gone after
/// its time. It runs on unscaled time so a crash that freezes the game still shakes out.
class CameraShake {
public:
    void Start(float seconds, float amplitude);
    /// The offset for this frame, `dt` seconds after the last one; zero once the shake is over.
    glm::vec3 Step(float dt);
    bool active() const { return left_ > 0.0f; }

private:
    float left_ = 0.0f;
    float total_ = 0.0f;
    float amplitude_ = 0.0f;
    float phase_ = 0.0f;
};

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
    /// Shakes the view for `seconds`, by up to `amplitude` world units (a crash).
    void Shake(float seconds, float amplitude) { shake_.Start(seconds, amplitude); }
    /// The offset the shake added to the camera this frame.
    glm::vec3 shakeOffset() const { return shakeOffset_; }

private:
    void Place(float dt, bool snap);
    static engine::Ref<CameraSmoothFollowWithRotation> _instance;
    double startedAt_ = 0.0;
    bool opening_ = true;
    engine::Ref<engine::GameObject> staticSpot_;
    bool snapNext_ = true;
    CameraShake shake_;
    glm::vec3 shakeOffset_{0.0f};
};
