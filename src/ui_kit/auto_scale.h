#pragma once

#include <glm/glm.hpp>

#include "engine/core/behaviour.h"

namespace engine {
class GameObject;
}

enum class CURRENT_AXIS { X_AXIS = 0, Y_AXIS = 1, Z_AXIS = 2 };

/// Stretches objects to the screen's shape.
class ScaleController {
public:
    /// The screen in pixels; the window sets it when it opens or changes size.
    static inline glm::vec2 screenPixels{1280.0f, 720.0f};

    /// Sets the chosen axis of the object's local scale to screen width over height and returns
    /// the new scale; any other axis value leaves the scale as it is.
    static glm::vec3 setObjectScale(engine::GameObject& object, CURRENT_AXIS axis);
};

/// Stretches its object along one axis to the screen's aspect when it starts.
class AutoScale : public engine::Behaviour {
public:
    CURRENT_AXIS _axis = CURRENT_AXIS::X_AXIS;

    void Start() override;
};
