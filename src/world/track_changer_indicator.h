#pragma once

#include <array>

#include <glm/glm.hpp>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/render/mesh_renderer.h"

class TriggerPropertiesForTrain;

/// The arrows of a switch entry: the branch to choose lights green and blinks.
class TrackChangerIndicator : public engine::Behaviour {
public:
    engine::Ref<TriggerPropertiesForTrain> _script;
    std::array<engine::Ref<engine::GameObject>, 3> _PathIndicator; // 0 straight, 1 left, 2 right
    std::array<engine::Material, 3> _RedMaterial;
    std::array<engine::Material, 3> _GreenMaterial;
    engine::MeshRenderer* _MaterialForEnabled = nullptr;
    glm::vec4 _color1{0.2f, 1.0f, 0.3f, 1.0f};
    glm::vec4 _color2{1.0f, 1.0f, 1.0f, 1.0f};
    int colorTag = 0;
    float f_timer = 0.0f;
    float f_Targettimer = 0.5f;

    void Start() override;
    void Update() override;
    void OnDisable() override;
};

/// On a speed board: the board face follows its limit.
class TriggerTextureChanges : public engine::Behaviour {
public:
    engine::Ref<TriggerPropertiesForTrain> _scr;
    std::array<engine::Material, 9> _textueres;
    engine::Material _tex;

    void Start() override;
    /// Index into `_textueres` of a limit, or -1 for the fallback face.
    static int FaceFor(int speedLimit);
};
