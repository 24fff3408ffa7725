#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/render_types.h"

namespace engine {

glm::mat4 Camera::View() const {
    // lookAt degenerates when looking along `up`; nudge the up vector instead of producing NaNs.
    glm::vec3 upVector = up;
    const glm::vec3 forward = target - position;
    if (glm::length(glm::cross(forward, upVector)) < 1e-6f) {
        upVector = glm::vec3(0.0f, 0.0f, 1.0f);
    }
    return glm::lookAt(position, target, upVector);
}

glm::mat4 Camera::Projection(float fallbackAspect) const {
    const float a = aspect > 0.0f ? aspect : (fallbackAspect > 0.0f ? fallbackAspect : 16.0f / 9.0f);
    return glm::perspective(glm::radians(fovY), a, nearPlane, farPlane);
}

} // namespace engine
