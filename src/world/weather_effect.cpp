/*
 * Draws snow or rain as one block of small boxes that is moved with the camera. Build makes the
 * block's mesh on first use, shares it between effects of the same kind, and adds the renderer and
 * the WeatherEffect component. LateUpdate then lowers the block a little each frame and wraps it.
 */
#include "world/weather_effect.h"

#include <cmath>
#include <memory>
#include <random>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/meshes/primitives.h"
#include "state/scene_refs.h"

namespace {
constexpr float kBlock = 60.0f; // the cube of weather kept around the camera
}

void WeatherEffect::Build(engine::GameObject& object, bool snow) {
    // One slot for rain and one for snow, kept for the life of the process. The generator's seeds
    // are fixed, and a filled slot skips the building of 900 boxes.
    static std::shared_ptr<const engine::MeshData> meshes[2];
    auto& mesh = meshes[snow ? 1 : 0];
    if (!mesh) {
        engine::MeshData block;
        std::mt19937 rng(snow ? 7u : 11u);
        // Pieces are spread from -30 to 30 on each axis, so the block is centred on its own
        // origin.
        std::uniform_real_distribution<float> at(-kBlock * 0.5f, kBlock * 0.5f);
        const engine::MeshData piece =
            snow ? engine::meshes::Box({0.12f, 0.12f, 0.12f}, glm::vec4(1.0f))
                 : engine::meshes::Box({0.03f, 0.9f, 0.03f}, glm::vec4(0.7f, 0.75f, 0.85f, 1.0f));
        for (int i = 0; i < 900; ++i) {
            block.Append(piece, glm::translate(glm::mat4(1.0f), glm::vec3(at(rng), at(rng), at(rng))));
        }
        mesh = std::make_shared<const engine::MeshData>(std::move(block));
    }
    engine::Material material;
    material.color = snow ? glm::vec4(1.0f, 1.0f, 1.0f, 0.9f) : glm::vec4(0.75f, 0.8f, 0.9f, 0.6f);
    material.emissive = glm::vec3(0.5f);
    material.emissiveStrength = snow ? 0.6f : 0.2f;
    object.AddComponent<engine::MeshRenderer>(mesh, material);
    object.AddComponent<WeatherEffect>()->snow = snow;
}

void WeatherEffect::LateUpdate() {
    engine::GameObject* camera = scene_refs::Find(gameObject().engine(), "Main Camera");
    if (!camera) {
        return;
    }
    // At the default fallSpeed of 6, snow sinks 1.8 units a second and rain 18. The remainder
    // keeps drop_ below kBlock, so it does not grow over a long session.
    drop_ =
        std::fmod(drop_ + (snow ? fallSpeed * 0.3f : fallSpeed * 3.0f) * engine::Time::deltaTime(), kBlock);
    // The height above the camera is 45 - drop_, running from 45 down to nearly -15 before it
    // jumps back up by one block. Only the position follows the camera, so the streaks stay
    // upright when the view turns.
    transform().SetPosition(camera->transform().position() +
                            glm::vec3(0.0f, kBlock * 0.25f - drop_ + kBlock * 0.5f, 0.0f));
}
