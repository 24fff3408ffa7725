#pragma once

#include <glm/glm.hpp>

#include "engine/core/behaviour.h"

/// The dip-and-spring of an interface button: smaller while held, back with a bounce on release.
/// "Halt" and "Horn" rest larger after their first release.
class UIButtonClickAnimation : public engine::Behaviour {
public:
    glm::vec3 mv_ButtonScale{1.0f};
    glm::vec3 mv_ButtonScaleHAlt{1.2f};
    glm::vec3 mv_ButtonScaleHorn{1.5f};
    glm::vec3 MainVal{1.0f};

    void Awake() override;
    void Start() override;

    void OnPointerDown();
    void OnPointerUp();
};
