#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/tween/ease.h"

namespace engine {
class GameObject;
}
class ButtonAnims;
class MenuTrainMovement;

/// The camera of the main menu's 3D backdrop: it flies in to its resting pose, then holds the
/// pose it is told and sets the decorative train rolling.
class MenuPageCamera : public engine::Behaviour {
public:
    /// Layers of the backdrop's scenery that are only drawn this near, to keep the menu cheap.
    static constexpr int kFirstNearLayer = 8;
    static constexpr int kLastNearLayer = 11;
    static constexpr float kNearLayerDistance = 200.0f;

    engine::Ref<engine::GameObject> _MenuposTransform;
    engine::Ref<engine::GameObject> _SettingsTransform;
    engine::Ref<engine::GameObject> _posTransform;
    bool isStartMovement = false;
    float timer = 3.0f;
    engine::EaseType _easetype = engine::EaseType::Linear;
    engine::Ref<MenuTrainMovement> _scr;
    engine::Ref<ButtonAnims> _FadeAnimation;

    void Start() override;
    void LateUpdate() override;
    /// 1 picks the alternative pose, 0 the menu pose; the camera takes it once the fly-in is over.
    void ChangeCamera(int cameraID);
    void FadeFromLoading();
    void FadeToLoading();
};
