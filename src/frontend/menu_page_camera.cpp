/*
 * Flies the menu camera to its resting pose with two tweens, then pins it to the chosen pose every
 * frame. isStartMovement passes control from the tweens to LateUpdate, so a pose picked mid-flight
 * shows only after the handover. The fades just drive _FadeAnimation, when there is one.
 */
#include "frontend/menu_page_camera.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/mesh_renderer.h"
#include "engine/tween/tween.h"
#include "frontend/menu_train_movement.h"
#include "ui_kit/button_anims.h"

void MenuPageCamera::Start() {
    if (auto* lens = gameObject().GetComponent<engine::CameraLens>()) {
        for (int layer = kFirstNearLayer; layer <= kLastNearLayer; ++layer) {
            lens->layerCullDistances[static_cast<size_t>(layer)] = kNearLayerDistance;
        }
    }
    FadeFromLoading();
    _posTransform = _MenuposTransform;
    if (_posTransform) {
        const engine::Transform& to = _posTransform->transform();
        engine::Tween::move(&gameObject(), to.position(), timer).setEase(_easetype);
        engine::Tween::rotate(&gameObject(), to.eulerAngles(), timer).setEase(_easetype);
    }
    // Half a second past the tweens' end (3.5 s with the default timer), so that LateUpdate does
    // not write the transform while they still do.
    Invoke(
        "EndFlyIn",
        [this] {
            isStartMovement = true;
            if (_scr) {
                _scr->SetEnabled(true);
            }
        },
        timer + 0.5f);
}

void MenuPageCamera::LateUpdate() {
    if (isStartMovement && _posTransform) {
        const engine::Transform& pose = _posTransform->transform();
        transform().SetPosition(pose.position());
        transform().SetRotation(pose.rotation());
    }
}

// Only swaps the target, so the view cuts without blending; other IDs keep the current pose.
void MenuPageCamera::ChangeCamera(int cameraID) {
    if (cameraID == 1) {
        _posTransform = _SettingsTransform;
    } else if (cameraID == 0) {
        _posTransform = _MenuposTransform;
    }
}

void MenuPageCamera::FadeFromLoading() {
    if (_FadeAnimation) {
        _FadeAnimation->CallAllAnims();
    }
}

void MenuPageCamera::FadeToLoading() {
    if (_FadeAnimation) {
        _FadeAnimation->ReverseAll();
    }
}
