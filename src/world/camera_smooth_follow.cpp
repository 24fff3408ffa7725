/*
 * Moves the gameplay camera once per frame, in LateUpdate. While the game state is InitialDelay
 * and a train exists, FlyBy steps through fixed views and then hands over to the run; after that
 * the mode in GlobalVariables::mCameraMode picks how the target is filmed.
 * SetTargetForCameraToFollow turns a mode into a target, distances and damping rates, so it has to
 * run after the mode changes. The touch handlers only adjust rotationOffSet and height, which
 * FollowStep then blends toward. The crash shake is a separate offset, removed before this work
 * and added again after it.
 */
#include "world/camera_smooth_follow.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine.h"
#include "engine/core/instance_slot.h"
#include "engine/core/log.h"
#include "engine/input/input_state.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "run/game_play_manager.h"
#include "run/run_policy.h"
#include "world/pattern_manager.h"
#include "world/train_movement_script.h"

namespace {

// Touch positions arrive in the UI reference space (1280x720, y down); the swipe box and the drag
// are worked out bottom-up, so a drag up the screen is a positive Y.
constexpr float kScreenWidth = 1280.0f;
constexpr float kScreenHeight = 720.0f;

// Scene layers whose small things (fences, posts, people) are only drawn near the camera.
constexpr int kNearLayers[] = {8, 9, 10, 11};
constexpr float kNearLayerCullDistance = 200.0f;

// The drag's momentum loses a tenth every sixtieth of a second.
constexpr float kMomentumKeptPerTick = 0.9f;
constexpr float kTicksPerSecond = 60.0f;

// The share of the remaining gap to close in dt seconds. Two half steps leave the same gap as one
// whole step, and dt of 0 moves nothing. At 1/60 s a rate of 3 gives about 0.05 and a rate of 100
// about 0.81.
float Blend(float rate, float dt) {
    return 1.0f - std::exp(-rate * dt);
}

// Heading in degrees, ignoring any tilt: 0 along +Z and 90 along +X, which matches a turn about
// the Y axis in FollowStep.
float YawOf(const glm::vec3& forward) {
    return glm::degrees(std::atan2(forward.x, forward.z));
}

/// From `from` toward `to` by `t`, the shortest way round, in degrees.
float BlendAngle(float from, float to, float t) {
    // fmod leaves the difference between -360 and 360, so a single correction by a full turn is
    // enough. From 350 to 10 the difference is -340, which becomes +20.
    float delta = std::fmod(to - from, 360.0f);
    if (delta > 180.0f) {
        delta -= 360.0f;
    } else if (delta < -180.0f) {
        delta += 360.0f;
    }
    // The result may pass 360 or drop below 0; that does no harm where it is turned into a
    // rotation.
    return from + delta * t;
}

// A hard cut to the spot's position and rotation, with no blending.
void PlaceAt(engine::Transform& camera, const engine::Transform& spot) {
    camera.SetPosition(spot.position());
    camera.SetRotation(spot.rotation());
}

bool IsRace() {
    return RunPolicy::Current().Kind() == RunKind::Race;
}

} // namespace

const char* CameraModeName(e_CAMERA_MODE mode) {
    // Indexed by the enum's integer value, so the names must stay in the enum's order; a value
    // beyond the table reads "Unknown".
    static const char* kNames[] = {"InitialView", "FreeHandView",      "DriverView",   "StationView",
                                   "CrashView",   "LevelCompleteView", "BridgeView_1", "TrainFullView",
                                   "FrontView",   "BridgeView_2"};
    const int i = static_cast<int>(mode);
    return i >= 0 && i < static_cast<int>(std::size(kNames)) ? kNames[i] : "Unknown";
}

engine::Ref<CameraSmoothFollowWithRotation> CameraSmoothFollowWithRotation::_instance;

CameraSmoothFollowWithRotation* CameraSmoothFollowWithRotation::Instance() {
    return engine::FindInstance(_instance);
}

void CameraSmoothFollowWithRotation::Awake() {
    // If another camera wakes later, it takes over as the instance.
    _instance = this;
}

void CameraSmoothFollowWithRotation::Start() {
    isShowCountDown = IsRace();
    GlobalVariables::mGameState = eGAME_STATE::InitialDelay;
    mf_TimerForCameraChange = 0.0f;
    _icurrentInitialCamera = 0;
    _CameraIndex = 2;
    _arrInitialViewList.clear();
    engine::Engine& e = engine::Engine::current();
    for (int n = 1; n <= totalInitalViews; ++n) {
        engine::GameObject* view = e.Find("Pos" + std::to_string(n));
        if (!view) {
            engine::Log("world")->warn("fly-by view Pos{} is missing; that view is skipped", n);
        }
        // A missing view is stored as an empty reference, which keeps list index n - 1 in step
        // with Pos n. Its time still runs, with the camera left where it was.
        _arrInitialViewList.emplace_back(view);
    }
    if (auto* lens = gameObject().GetComponent<engine::CameraLens>()) {
        for (int layer : kNearLayers) {
            lens->layerCullDistances[static_cast<size_t>(layer)] = kNearLayerCullDistance;
        }
    }
    // In the 1280x720 space the box runs from x 160 to about 867 and from y 144 to 600, measured
    // from the bottom.
    XTouchSwipeLowerLimit = 0.125f * kScreenWidth;
    XTouchSwipeHighrLimit = kScreenWidth - kScreenWidth / 3.1f;
    YTouchSwipeLowerLimit = kScreenHeight / 5.0f;
    YTouchSwipeHigherLimit = kScreenHeight - kScreenHeight / 6.0f;
    // Seconds per view. With three views, the last held 1.5 times as long, the fly-by takes 1.5 +
    // 1.5 + 2.25 = 5.25 s in a race and 3.5 s otherwise.
    mf_TargetTimerForCameraChange = IsRace() ? 1.5f : 1.0f;
    GlobalVariables::mCameraMode = e_CAMERA_MODE::InitialView;
    // The train's creator hands the anchors over in the same frame it enables this camera.
    Invoke(
        "anchors", [this] { TakeAnchors(); }, 0.1f);
    SetTargetForCameraToFollow();
    // FlyBy reports views from index 1 on, so the first is reported here; a listener has to be set
    // before Start to hear it.
    if (onInitialView) {
        onInitialView(0);
    }
}

// An index past the end gives an empty reference, so a train with too few anchors is handled like
// one whose anchor is missing.
engine::Ref<engine::GameObject> CameraSmoothFollowWithRotation::Anchor(size_t index) const {
    return index < cameraPositions.size() ? cameraPositions[index] : engine::Ref<engine::GameObject>();
}

// The first four anchors are copied here, so later changes to those entries of cameraPositions go
// unnoticed; the station anchors, 4 and 5, are looked up when StationView is configured.
void CameraSmoothFollowWithRotation::TakeAnchors() {
    _tDriverView = Anchor(0);
    _tFreeHandView = Anchor(1);
    _tBridgeView1 = Anchor(2);
    _tTrainFullView = Anchor(3);
    if (!_tFreeHandView) {
        engine::Log("world")->warn("the train carries {} camera anchors; the camera keeps its target",
                                   cameraPositions.size());
    }
    // A mode chosen before the anchors arrived (a quick button press) is configured now.
    SetTargetForCameraToFollow();
}

// A missing anchor keeps the current target instead of clearing it, since LateUpdate stops
// following without one. Values a case does not set carry over from the previous mode.
void CameraSmoothFollowWithRotation::SetTargetForCameraToFollow() {
    switch (GlobalVariables::mCameraMode) {
    case e_CAMERA_MODE::FreeHandView:
        target = _tFreeHandView ? _tFreeHandView : target;
        distance = 10.0f;
        height = 3.5f;
        // FollowStep subtracts the Y part from the target's heading, so the view starts 10 degrees
        // off straight behind.
        rotationOffSet = {0.0f, 10.0f, 0.0f};
        rotationDamping = 3.0f;
        heightDamping = 2.0f;
        break;
    case e_CAMERA_MODE::DriverView:
        target = _tDriverView ? _tDriverView : target;
        distance = 1.0f;
        height = 0.0f;
        rotationOffSet = glm::vec3(0.0f);
        rotationDamping = 100.0f;
        heightDamping = 100.0f;
        // Jumps into the cab at once, so the view does not sweep in from wherever the last mode
        // left it.
        if (target) {
            PlaceAt(transform(), target->transform());
        }
        break;
    case e_CAMERA_MODE::StationView: {
        const GamePlayManager* gpm = GamePlayManager::Instance();
        // Without a manager the platform is taken to be on the left.
        const bool left = gpm == nullptr || gpm->mb_IsStationLeftSide;
        if (auto spot = Anchor(left ? 4 : 5)) {
            target = spot;
        }
        distance = 10.0f;
        height = 5.0f;
        break;
    }
    case e_CAMERA_MODE::CrashView: {
        engine::GameObject* failed =
            engine::Engine::hasCurrent() ? engine::Engine::current().Find("LevelFailedCameraView") : nullptr;
        _tLevelFailedView = failed;
        if (failed) {
            // The scene's own crash spot comes first, then the free-hand anchor, and failing both
            // the current target stays.
            target = failed;
        } else if (_tFreeHandView) {
            target = _tFreeHandView;
        }
        distance = 15.0f;
        height = 15.0f;
        // Cleared so that the circling in LateUpdate begins from behind the target.
        rotationOffSet = glm::vec3(0.0f);
        rotationDamping = 1.0f;
        heightDamping = 2.0f;
        break;
    }
    case e_CAMERA_MODE::TrainFullView:
        target = _tTrainFullView ? _tTrainFullView : target;
        rotationOffSet = glm::vec3(0.0f);
        break;
    // BridgeView_1 is configured in SetCameraToStatic. The remaining modes change nothing here,
    // and LateUpdate holds the camera still in them.
    default:
        break;
    }
}

void CameraSmoothFollowWithRotation::SetCameraToStatic(engine::Transform* /*_targetTransform*/,
                                                       e_CAMERA_MODE _cameraMode) {
    // Set first, because SetTargetForCameraToFollow switches on it. A mode such as StationView
    // gets no new target here; that takes a separate call to SetTargetForCameraToFollow.
    GlobalVariables::mCameraMode = _cameraMode;
    if (_cameraMode == e_CAMERA_MODE::DriverView) {
        SetTargetForCameraToFollow();
    } else if (_cameraMode == e_CAMERA_MODE::BridgeView_1) {
        target = _tBridgeView1 ? _tBridgeView1 : target;
        rotationOffSet = glm::vec3(0.0f);
        rotationDamping = 5.0f;
        heightDamping = 3.0f;
    }
}

void CameraSmoothFollowWithRotation::RequestToHideCountDown() {
    // The flag must go down as well as the image: while it is up, LateUpdate switches the image
    // back on each frame of a race.
    isShowCountDown = false;
    if (count) {
        count->gameObject().SetActive(false);
    }
}

void CameraSmoothFollowWithRotation::ShowCountDown() {
    if (!count || _CameraIndex < 0 || static_cast<size_t>(_CameraIndex) >= textureCountDown.size()) {
        return;
    }
    count->gameObject().SetActive(true);
    count->sprite = textureCountDown[static_cast<size_t>(_CameraIndex)];
    // A number drawn over the image, for sprites that are plain shapes.
    if (auto* label = count->gameObject().GetComponentInChildren<engine::Text>()) {
        // The index counts from zero, so index 2 is drawn as 3.
        label->text = std::to_string(_CameraIndex + 1);
    }
}

void CameraSmoothFollowWithRotation::LateUpdate() {
    const float dt = engine::Time::deltaTime();
    // The shake sits on top of every view: taken off first so no blend ever chases it.
    transform().SetPosition(transform().position() - shakeOffset_);

    if (IsRace() && isShowCountDown) {
        ShowCountDown();
    }
    // Without a train the fly-by clock does not run. FlyBy does not change the game state itself;
    // this branch is left once the state is no longer InitialDelay.
    if (GlobalVariables::mGameState == eGAME_STATE::InitialDelay && TrainMovementScript::Instance()) {
        FlyBy(dt);
    } else if (target) {
        // Runs before the switch so that driver mode sees this frame's touch phase.
        TrackTouch();
        engine::Transform& cam = transform();
        const engine::Transform& t = target->transform();
        switch (GlobalVariables::mCameraMode) {
        case e_CAMERA_MODE::FreeHandView:
            OnFreeHandModeTouch(dt);
            FollowStep(dt);
            break;
        case e_CAMERA_MODE::DriverView:
            if (_bIsTouch) {
                OnDriverModeTouch();
            } else {
                // On the frame the finger lifts, TrackTouch has already cleared _bIsTouch, so the
                // view is recentred here.
                rotationOffSet = glm::vec3(0.0f);
            }
            FollowStep(dt);
            break;
        case e_CAMERA_MODE::StationView:
        case e_CAMERA_MODE::TrainFullView:
            PlaceAt(cam, t);
            break;
        case e_CAMERA_MODE::CrashView:
            // A full circle takes 24 s. The offset keeps growing, and BlendAngle folds the extra
            // turns away.
            rotationOffSet.y += kCrashCircleDegreesPerSecond * dt;
            FollowStep(dt);
            break;
        case e_CAMERA_MODE::BridgeView_1:
            cam.SetPosition(t.position());
            // Only the rotation is eased; the position is locked to the anchor so the camera
            // cannot lag behind a moving train.
            cam.SetRotation(glm::slerp(cam.rotation(), t.rotation(), Blend(rotationDamping, dt)));
            break;
        default:
            break;
        }
    }

    // Unscaled time lets the shake fade even when game time stands still. Once it is over the
    // offset is zero and adding it does nothing.
    shakeOffset_ = shake_.Step(engine::Time::unscaledDeltaTime());
    transform().SetPosition(transform().position() + shakeOffset_);
}

// Shows the current view, and when its time is up moves to the next one or, after the last, hands
// the camera to the run.
void CameraSmoothFollowWithRotation::FlyBy(float dt) {
    const int last = totalInitalViews - 1;
    mf_TimerForCameraChange += dt;
    if (_icurrentInitialCamera >= 0 &&
        static_cast<size_t>(_icurrentInitialCamera) < _arrInitialViewList.size()) {
        if (auto& view = _arrInitialViewList[static_cast<size_t>(_icurrentInitialCamera)]) {
            PlaceAt(transform(), view->transform());
        }
    }
    // A hair of slack: sixty steps of 1/60 s add up to a shade under one second in floats.
    if (mf_TimerForCameraChange + 1e-4f < mf_TargetTimerForCameraChange) {
        return;
    }
    // Reset to zero instead of carrying the overshoot, so even a very long frame advances by one
    // view at most.
    mf_TimerForCameraChange = 0.0f;
    _icurrentInitialCamera += 1;
    // Three views show countdown indices 2, 1 and 0, drawn as 3, 2 and 1. The index stops at 0, so
    // the 1 stays up until the delayed hide.
    if (IsRace() && _CameraIndex >= 1) {
        _CameraIndex -= 1;
        if (isShowCountDown) {
            ShowCountDown(); // the new number comes with the new view, not a frame after it
        }
    }
    if (_icurrentInitialCamera == last) {
        mf_TargetTimerForCameraChange *= 1.5f; // the last view is held longer
        if (auto* train = TrainMovementScript::Instance()) {
            train->CloseDoor();
        }
    }
    if (_icurrentInitialCamera <= last) {
        // Start stored one entry per view, so an index up to last is inside the list as long as
        // totalInitalViews does not grow afterwards.
        if (auto& view = _arrInitialViewList[static_cast<size_t>(_icurrentInitialCamera)]) {
            PlaceAt(transform(), view->transform());
        }
        if (onInitialView) {
            onInitialView(_icurrentInitialCamera);
        }
        return;
    }
    if (IsRace()) {
        Invoke(
            "hideCountDown", [this] { RequestToHideCountDown(); }, 1.0f);
    }
    // The run starts before the mode is set, so FreeHandView stands whatever that call leaves in
    // mCameraMode.
    if (auto* gpm = GamePlayManager::Instance()) {
        gpm->StartGamePlayAfterInitialCameraPos();
    }
    GlobalVariables::mCameraMode = e_CAMERA_MODE::FreeHandView;
    SetTargetForCameraToFollow();
    if (onInitialViewsDone) {
        // Called last, so a listener finds the camera already configured for free-hand view.
        onInitialViewsDone();
    }
}

// Follows the first finger from press to lift. When no touch is reported, the previous phase and
// position stand.
void CameraSmoothFollowWithRotation::TrackTouch() {
    if (engine::InputState::touchCount() < 1) {
        return;
    }
    const engine::Touch& touch = engine::InputState::GetTouch(0);
    // Turns the y axis over: a touch at y 100 from the top becomes 620 from the bottom.
    const glm::vec3 pos{touch.position.x, kScreenHeight - touch.position.y, 0.0f};
    if (touch.phase == engine::TouchPhase::Began && !_bIsTouch) {
        _bIsTouch = true;
        _touchPhaseInScreen = engine::TouchPhase::Began;
    } else if ((touch.phase == engine::TouchPhase::Ended || touch.phase == engine::TouchPhase::Canceled) &&
               _bIsTouch) {
        _bIsTouch = false;
        // A finger that stays still also counts as Moved below. A move or lift without an earlier
        // press is ignored and leaves the stored position alone.
        _touchPhaseInScreen = engine::TouchPhase::Ended;
    } else if ((touch.phase == engine::TouchPhase::Moved || touch.phase == engine::TouchPhase::Stationary) &&
               _bIsTouch) {
        _touchPhaseInScreen = engine::TouchPhase::Moved;
    } else {
        return;
    }
    _touchPosInScreen = pos;
}

bool CameraSmoothFollowWithRotation::InsideSwipeBox(float x, float y) const {
    return x > XTouchSwipeLowerLimit && x < XTouchSwipeHighrLimit && y > YTouchSwipeLowerLimit &&
           y < YTouchSwipeHigherLimit;
}

// Turns a swipe into momentum, a sideways part for the heading and an upright part for the height,
// then applies and fades it, so the view glides on after the finger lifts.
void CameraSmoothFollowWithRotation::OnFreeHandModeTouch(float dt) {
    const PatternManager* patterns = PatternManager::Instance();
    // A zero dt is turned away here because the swipe is divided by the frame time below.
    if ((patterns && patterns->inTunnel) || dt <= 0.0f) {
        return; // in a tunnel the momentum is held until the train is out
    }
    const glm::vec2 pointer = engine::InputState::pointerPosition();
    const glm::vec3 pos{pointer.x, kScreenHeight - pointer.y, 0.0f};
    const auto process = [&] {
        xDiff = pos.x - mv_InitialPos.x;
        yDiff = pos.y - mv_InitialPos.y;
        mv_InitialPos = pos;
        // Offsets are kept per sixtieth of a second, so a given swipe turns the view as far
        // at any drawing rate.
        const float ticks = dt * kTicksPerSecond;
        // A resting finger does not reset the offset, so earlier momentum fades by itself. A 12
        // unit swipe in one 1/60 s frame sets 1.2, turns the view 1.08 degrees in that frame and
        // about 10.8 in total once the finger lifts.
        if (std::abs(xDiff) > 0.001f) {
            xOffset = xDiff / ticks * mf_FreeHandResponse;
        }
        if (std::abs(yDiff) > 0.001f) {
            yOffset = yDiff / ticks * mf_FreeHandResponse;
        }
    };
    if (engine::InputState::touchCount() == 1) {
        const engine::Touch& touch = engine::InputState::GetTouch(0);
        const glm::vec3 at{touch.position.x, kScreenHeight - touch.position.y, 0.0f};
        // The box matters only where the swipe begins; once started, it may leave the box and
        // still steer.
        if (touch.phase == engine::TouchPhase::Began && InsideSwipeBox(at.x, at.y)) {
            isSingleTouch = true;
            mv_InitialPos = at;
            process();
        } else if (touch.phase == engine::TouchPhase::Ended || touch.phase == engine::TouchPhase::Canceled) {
            isSingleTouch = false;
        } else if (isSingleTouch) {
            process();
        }
    } else {
        // No finger, or a second one, ends the swipe, and a fresh press inside the box is needed
        // to start another.
        isSingleTouch = false;
    }
    const float ticks = dt * kTicksPerSecond;
    // At 60 frames per second 0.9 is kept per frame, at 30 it is 0.81, so the fade takes the same
    // time.
    const float kept = std::pow(kMomentumKeptPerTick, ticks);
    xOffset *= kept;
    yOffset *= kept;
    rotationOffSet.y -= xOffset * ticks;
    rotationOffSet.x = 0.0f;
    // Dragging up lowers the camera, between 10 and 3.5 units above the target.
    height = std::clamp(height - yOffset * ticks, 3.5f, 10.0f);
}

// Looking around from the cab: the offset depends on the distance from where the finger went down,
// not on its speed, so a still finger holds the view.
void CameraSmoothFollowWithRotation::OnDriverModeTouch() {
    switch (_touchPhaseInScreen) {
    case engine::TouchPhase::Began:
        rotationOffSet = glm::vec3(0.0f);
        _startTouchPoint = _touchPosInScreen;
        break;
    case engine::TouchPhase::Moved: {
        const glm::vec3 p = _touchPosInScreen;
        // Outside the box, whose edges count as inside here, the last offset is kept.
        if (p.x >= XTouchSwipeLowerLimit && p.x <= XTouchSwipeHighrLimit && p.y >= YTouchSwipeLowerLimit &&
            p.y <= YTouchSwipeHigherLimit) {
            _currentTouchPoint = p;
            const float dx = p.x - _startTouchPoint.x;
            // Ten units of drag make one degree. FollowStep reads just the Y part, which is held
            // to limitOnDirection: 150 units give 15 degrees, and 300 give 20 instead of 30.
            rotationOffSet = {dx / 10.0f, std::clamp(dx / 10.0f, -limitOnDirection, limitOnDirection),
                              p.z - _startTouchPoint.z};
        }
        break;
    }
    case engine::TouchPhase::Ended:
    case engine::TouchPhase::Canceled:
        rotationOffSet = glm::vec3(0.0f);
        _startTouchPoint = glm::vec3(0.0f);
        _currentTouchPoint = glm::vec3(0.0f);
        break;
    default:
        break;
    }
}

// Needs a target, which LateUpdate has checked. Heading and height are blended from the camera's
// present pose, so a hard cut made elsewhere simply becomes the new starting point.
void CameraSmoothFollowWithRotation::FollowStep(float dt) {
    engine::Transform& cam = transform();
    const engine::Transform& t = target->transform();
    transformEulerAngles = cam.eulerAngles();
    const glm::vec3 targetPos = t.position();
    const float wantedYaw = YawOf(t.forward()) - rotationOffSet.y;
    const float wantedHeight = targetPos.y + height;
    // Height and heading are eased separately, while the horizontal distance is exact from the
    // first frame.
    const float currentHeight = glm::mix(cam.position().y, wantedHeight, Blend(heightDamping, dt));
    const float currentYaw = BlendAngle(YawOf(cam.forward()), wantedYaw, Blend(rotationDamping, dt));
    const glm::quat turn = glm::angleAxis(glm::radians(currentYaw), glm::vec3(0.0f, 1.0f, 0.0f));
    // At heading 90 and distance 10 the eye lands 10 units toward -X from the target. The distance
    // is horizontal; height comes on top of it.
    glm::vec3 eye = targetPos + turn * glm::vec3(0.0f, 0.0f, -distance);
    eye.y = currentHeight;
    cam.SetPosition(eye);
    // Comes after SetPosition because the aim depends on where the camera now stands.
    cam.LookAt(targetPos);
}

void CameraShake::Start(float seconds, float amplitude) {
    // The floor of a millisecond keeps Step from dividing by zero. A new shake replaces one still
    // running instead of adding to it.
    total_ = std::max(seconds, 1e-3f);
    left_ = total_;
    amplitude_ = amplitude;
    phase_ = 0.0f;
}

glm::vec3 CameraShake::Step(float dt) {
    if (left_ <= 0.0f) {
        return glm::vec3(0.0f);
    }
    // Time is taken off before the fade is worked out, so the final step gives exactly zero and
    // leaves no offset behind.
    left_ = std::max(0.0f, left_ - dt);
    phase_ += dt;
    const float fade = left_ / total_;
    // Squaring makes the shake die quickly: at half its time a quarter of the amplitude is left.
    const float a = amplitude_ * fade * fade;
    // Three unrelated rates, so the shake never settles into a visible circle.
    return a * glm::vec3(std::sin(phase_ * 71.0f), std::sin(phase_ * 53.0f + 1.3f) * 0.7f,
                         std::sin(phase_ * 61.0f + 2.1f));
}
