#pragma once

#include <glm/glm.hpp>

#include "engine/core/behaviour.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

/// The offset of a material's main texture, in texture units.
class MainTextureOffset : public engine::Component {
public:
    glm::vec2 offset{0.0f};
};

/// Scrolls a material's main texture (water, a moving belt) at a constant speed.
class UVMapping : public engine::Behaviour {
public:
    /// The material; the object's own when unset.
    engine::Ref<MainTextureOffset> _Material;
    float mf_XSpeed = 0.0f;
    float mf_YSpeed = 0.0f;
    bool mb_IsXMovement = false;
    bool mb_IsYMovement = false;
    glm::vec2 Val{0.0f};

    void Start() override;
    void Update() override;
};
