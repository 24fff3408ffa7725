#pragma once

namespace engine {
class Engine;
}

/// The title scene (build index 1): the splash, then the menu scene.
void BuildTitleScene(engine::Engine& engine);
