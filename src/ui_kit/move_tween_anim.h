#pragma once

#include <glm/glm.hpp>

#include "engine/core/behaviour.h"
#include "engine/tween/ease.h"

/// The side an element slides in from.
enum class eMOVE_MODE { Up = 0, Down = 1, Left = 2, Right = 3 };

/// Slides its object in from `defaultValue` away every time it is enabled.
class MoveTweenAnim : public engine::Behaviour {
public:
    eMOVE_MODE _moveMode = eMOVE_MODE::Up;
    float moveTime = 0.5f;
    float moveDelay = 0.0f;
    /// The slide distance.
    float defaultValue = 1000.0f;
    /// The resting local position; all zero until first recorded.
    glm::vec3 _InitialPosition{0.0f};
    engine::EaseType tweenType = engine::EaseType::Spring;

    void OnEnable() override;
};

namespace kit {

/// Records the resting local position (of the interface rectangle when there is one) if
/// `initial` is still all zero, drops the running tween, puts the object back there and returns
/// the start coordinate `distance` away on the mode's axis, from the world position.
float PrepareSlide(engine::GameObject& object, eMOVE_MODE mode, float distance, glm::vec3& initial);
/// True for the modes that slide along y.
inline bool SlidesOnY(eMOVE_MODE mode) {
    return mode == eMOVE_MODE::Up || mode == eMOVE_MODE::Down;
}

} // namespace kit
