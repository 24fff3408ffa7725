#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/render_types.h"

namespace engine {

// The world is left-handed (X right, Y up, Z forward), so the camera is too: a right-handed view
// would show the driver's left on the right of the screen.

glm::mat4 Camera::View() const {
    // lookAt degenerates when looking along `up`; nudge the up vector instead of producing NaNs.
    glm::vec3 upVector = up;
    const glm::vec3 forward = target - position;
    if (glm::length(glm::cross(forward, upVector)) < 1e-6f) {
        upVector = glm::vec3(0.0f, 0.0f, 1.0f);
    }
    return glm::lookAtLH(position, target, upVector);
}

glm::mat4 Camera::Projection(float fallbackAspect) const {
    const float a = aspect > 0.0f ? aspect : (fallbackAspect > 0.0f ? fallbackAspect : 16.0f / 9.0f);
    return glm::perspectiveLH_NO(glm::radians(fovY), a, nearPlane, farPlane);
}

} // namespace engine
