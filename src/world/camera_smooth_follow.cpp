#include "world/camera_smooth_follow.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/instance_slot.h"
#include "run/game_play_manager.h"

engine::Ref<CameraSmoothFollowWithRotation> CameraSmoothFollowWithRotation::_instance;

CameraSmoothFollowWithRotation* CameraSmoothFollowWithRotation::Instance() {
    return engine::FindInstance(_instance);
}

void CameraSmoothFollowWithRotation::Awake() {
    _instance = this;
}

void CameraSmoothFollowWithRotation::Start() {
    GlobalVariables::mGameState = eGAME_STATE::InitialDelay;
    GlobalVariables::mCameraMode = e_CAMERA_MODE::InitialView;
    startedAt_ = engine::Time::time();
    opening_ = true;
    snapNext_ = true;
}

void CameraSmoothFollowWithRotation::SetTargetForCameraToFollow() {
    staticSpot_.reset();
    snapNext_ = true;
}

void CameraSmoothFollowWithRotation::SetCameraToStatic(engine::Transform* spot, e_CAMERA_MODE mode) {
    GlobalVariables::mCameraMode = mode;
    staticSpot_ =
        spot ? engine::Ref<engine::GameObject>(&spot->gameObject()) : engine::Ref<engine::GameObject>();
    snapNext_ = true;
}

void CameraSmoothFollowWithRotation::LateUpdate() {
    const float dt = engine::Time::unscaledDeltaTime();
    if (opening_ && engine::Time::time() - startedAt_ >= openingSeconds) {
        opening_ = false;
        GlobalVariables::mCameraMode = e_CAMERA_MODE::FreeHandView;
        snapNext_ = true;
        if (auto* gpm = GamePlayManager::Instance()) {
            gpm->StartGamePlayAfterInitialCameraPos();
        }
    }
    // The shake sits on top of the follow: taken off first so the smoothing never chases it.
    transform().SetPosition(transform().position() - shakeOffset_);
    Place(dt, snapNext_);
    snapNext_ = false;
    shakeOffset_ = shake_.Step(dt);
    transform().SetPosition(transform().position() + shakeOffset_);
}

void CameraShake::Start(float seconds, float amplitude) {
    total_ = std::max(seconds, 1e-3f);
    left_ = total_;
    amplitude_ = amplitude;
    phase_ = 0.0f;
}

glm::vec3 CameraShake::Step(float dt) {
    if (left_ <= 0.0f) {
        return glm::vec3(0.0f);
    }
    left_ = std::max(0.0f, left_ - dt);
    phase_ += dt;
    const float fade = left_ / total_;
    const float a = amplitude_ * fade * fade;
    // Three unrelated rates, so the shake never settles into a visible circle.
    return a * glm::vec3(std::sin(phase_ * 71.0f), std::sin(phase_ * 53.0f + 1.3f) * 0.7f,
                         std::sin(phase_ * 61.0f + 2.1f));
}

void CameraSmoothFollowWithRotation::Place(float dt, bool snap) {
    if (!target) {
        return;
    }
    engine::Transform& train = target->transform();
    // The engine body leads the train; it is the first child that carries the camera anchors.
    engine::Transform* lead =
        cameraPositions.empty() || !cameraPositions[0] ? &train : cameraPositions[0]->transform().parent();
    if (!lead) {
        lead = &train;
    }
    const glm::vec3 base = lead->position();
    const glm::vec3 fwd =
        glm::normalize(glm::vec3(lead->forward().x, 0.0f, lead->forward().z) + glm::vec3(1e-6f));
    const glm::vec3 right = glm::normalize(glm::cross(glm::vec3(0, 1, 0), fwd));
    glm::vec3 eye;
    glm::vec3 look;
    if (staticSpot_) {
        eye = staticSpot_->transform().position();
        look = base;
        snap = true;
    } else {
        switch (GlobalVariables::mCameraMode) {
        case e_CAMERA_MODE::InitialView: {
            const float t = static_cast<float>(engine::Time::time() - startedAt_);
            const float angle = 2.4f - t * 0.6f;
            eye = base + right * (std::sin(angle) * 22.0f) + fwd * (std::cos(angle) * 22.0f) +
                  glm::vec3(0, 7, 0);
            look = base + glm::vec3(0, 1.5f, 0);
            snap = true;
            break;
        }
        case e_CAMERA_MODE::DriverView:
            // From the driver's anchor in the cab, looking a little down the line.
            eye = !cameraPositions.empty() && cameraPositions[0] ? cameraPositions[0]->transform().position()
                                                                 : base + fwd * 4.0f + glm::vec3(0, 3.2f, 0);
            look = eye + fwd * 30.0f - glm::vec3(0, 1.6f, 0);
            snap = true;
            break;
        case e_CAMERA_MODE::StationView:
            eye = base +
                  right * (GamePlayManager::Instance() && GamePlayManager::Instance()->mb_IsStationLeftSide
                               ? -14.0f
                               : 14.0f) +
                  fwd * 10.0f + glm::vec3(0, 4.0f, 0);
            look = base + glm::vec3(0, 1.5f, 0);
            break;
        case e_CAMERA_MODE::TrainFullView:
            eye = base - fwd * 60.0f + right * 18.0f + glm::vec3(0, 22.0f, 0);
            look = base - fwd * 15.0f;
            break;
        case e_CAMERA_MODE::CrashView:
            eye = base + fwd * 18.0f + right * 10.0f + glm::vec3(0, 6.0f, 0);
            look = base;
            break;
        default: // FreeHandView and the rest: behind and above the train
            eye = base - fwd * 22.0f + glm::vec3(0, 8.0f, 0);
            look = base + fwd * 12.0f + glm::vec3(0, 1.5f, 0);
            break;
        }
    }
    engine::Transform& cam = transform();
    if (snap) {
        cam.SetPosition(eye);
    } else {
        const float k = 1.0f - std::exp(-followSharpness * dt);
        cam.SetPosition(cam.position() + (eye - cam.position()) * k);
    }
    cam.LookAt(look);
}
