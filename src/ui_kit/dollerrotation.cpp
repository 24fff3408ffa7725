/*
 * Turns its object by -20 degrees times the frame time, so 0.05 s gives -1 degree.
 */
#include "ui_kit/dollerrotation.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/clock.h"
#include "engine/core/transform.h"

void dollerrotation::Update() {
    const float degrees = -20.0f * engine::Time::deltaTime();
    const glm::quat turn = glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 1.0f, 0.0f));
    transform().SetRotation(turn * transform().rotation());
}
