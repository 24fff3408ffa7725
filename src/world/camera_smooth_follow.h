#pragma once

#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/input/touch.h"
#include "state/global_variables.h"

namespace engine {
class Image;
} // namespace engine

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

/// The name of a camera mode as the reports print it ("FreeHandView").
const char* CameraModeName(e_CAMERA_MODE mode);

/// The gameplay camera: a fly-by of fixed views while the run is held (with the race's countdown),
/// then it follows the train in the mode held in GlobalVariables::mCameraMode.
///
/// Every blend is weighted by the frame time as 1 - exp(-rate * dt), and every "per frame" rule is
/// read as per sixtieth of a second, so the picture is the same at any drawing rate.
class CameraSmoothFollowWithRotation : public engine::Behaviour {
public:
    static CameraSmoothFollowWithRotation* Instance();

    engine::Ref<engine::GameObject> target;
    std::vector<engine::Ref<engine::GameObject>> _arrInitialViewList;
    engine::Ref<engine::GameObject> _tDriverView;
    engine::Ref<engine::GameObject> _tFreeHandView;
    engine::Ref<engine::GameObject> _tLevelFailedView;
    engine::Ref<engine::GameObject> _tBridgeView1;
    engine::Ref<engine::GameObject> _tTrainFullView;
    float distance = 10.0f;
    float height = 3.5f;
    glm::vec3 rotationOffSet{0.0f};
    float rotationDamping = 3.0f;
    float heightDamping = 2.0f;
    float XTouchSwipeLowerLimit = 0.0f;
    float XTouchSwipeHighrLimit = 0.0f;
    float YTouchSwipeLowerLimit = 0.0f;
    float YTouchSwipeHigherLimit = 0.0f;
    /// The train's anchors: [0] driver, [1] free-hand, [2] bridge, [3] whole train,
    /// [4] station with the platform on the left, [5] on the right.
    std::vector<engine::Ref<engine::GameObject>> cameraPositions;
    int totalInitalViews = 3;
    engine::TouchPhase _touchPhaseInScreen = engine::TouchPhase::Canceled;
    bool _bIsTouch = false;
    glm::vec3 _touchPosInScreen{0.0f};
    float mf_TimerForCameraChange = 0.0f;
    float mf_TargetTimerForCameraChange = 1.0f;
    int _icurrentInitialCamera = 0;
    int _CameraIndex = 2;
    std::vector<std::string> textureCountDown; // scene: sprite names, index 2 shown first
    engine::Ref<engine::Image> count;          // scene
    bool isShowCountDown = false;
    bool isSingleTouch = false;
    glm::vec3 mv_InitialPos{0.0f};
    float xDiff = 0.0f;
    float yDiff = 0.0f;
    float xOffset = 0.0f;
    float yOffset = 0.0f;
    float mf_FreeHandResponse = 0.1f;
    glm::vec3 _startTouchPoint{0.0f};
    glm::vec3 _currentTouchPoint{0.0f};
    float limitOnDirection = 20.0f;
    glm::vec3 transformEulerAngles{0.0f};

    /// The crash view's circle, degrees per second.
    static constexpr float kCrashCircleDegreesPerSecond = 15.0f;

    /// Called as each fly-by view begins, with its index (the race listens for its countdown).
    std::function<void(int view)> onInitialView;
    /// Called once the fly-by has handed over to the run.
    std::function<void()> onInitialViewsDone;

    void Awake() override;
    void Start() override;
    /// After every other per-frame update, so the camera films where things ended up.
    void LateUpdate() override;

    /// Configures the camera for the mode in GlobalVariables::mCameraMode.
    void SetTargetForCameraToFollow();
    /// Enters a fixed camera spot: `BridgeView_1` films from the train's bridge anchor, `DriverView`
    /// from the cab; other modes only change the mode. The transform is not used.
    void SetCameraToStatic(engine::Transform* _targetTransform, e_CAMERA_MODE _cameraMode);
    /// Hides the race countdown (1 s after the fly-by).
    void RequestToHideCountDown();
    /// Shakes the view for `seconds`, by up to `amplitude` world units (a crash).
    void Shake(float seconds, float amplitude) { shake_.Start(seconds, amplitude); }
    /// The offset the shake added to the camera this frame.
    glm::vec3 shakeOffset() const { return shakeOffset_; }
    /// True when a pointer at (x, y) in the swipe box's bottom-up coordinates lies strictly inside.
    bool InsideSwipeBox(float x, float y) const;

private:
    void TakeAnchors();
    void FlyBy(float dt);
    void TrackTouch();
    void OnFreeHandModeTouch(float dt);
    void OnDriverModeTouch();
    void FollowStep(float dt);
    void ShowCountDown();
    engine::Ref<engine::GameObject> Anchor(size_t index) const;
    static engine::Ref<CameraSmoothFollowWithRotation> _instance;
    CameraShake shake_;
    glm::vec3 shakeOffset_{0.0f};
};
