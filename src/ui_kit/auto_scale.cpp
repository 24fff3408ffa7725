/*
 * Replaces one component of an object's local scale with the screen's width over height, once when
 * an AutoScale starts.
 */
#include "ui_kit/auto_scale.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "state/process_state.h"

namespace {
const ProcessState::Group kScaleControllerState{"ScaleController",
                                                ProcessState::StartValues(ScaleController::screenPixels)};
} // namespace

glm::vec3 ScaleController::setObjectScale(engine::GameObject& object, CURRENT_AXIS axis) {
    glm::vec3 s = object.transform().localScale;
    // At the initial 1280 by 720 this is about 1.78. The ratio overwrites the axis, so repeated
    // calls do not compound; the height must not be zero.
    const float aspect = screenPixels.x / screenPixels.y;
    switch (axis) {
    case CURRENT_AXIS::X_AXIS:
        s.x = aspect;
        break;
    case CURRENT_AXIS::Y_AXIS:
        s.y = aspect;
        break;
    case CURRENT_AXIS::Z_AXIS:
        s.z = aspect;
        break;
    default:
        break;
    }
    object.transform().localScale = s;
    return s;
}

void AutoScale::Start() {
    transform().localScale = ScaleController::setObjectScale(gameObject(), _axis);
}
