#pragma once

namespace engine {
class Engine;
} // namespace engine

/// The first scene: the persistent game manager, the ad framework's start-up (the loading
/// overlay, the configuration reader, the update offer), which waits a moment (the menu
/// advertisement's chance to arrive) and then loads the scene at build index 1.
void BuildStartupScene(engine::Engine& engine);

/// Creates the persistent game manager object that every scene carries.
void AddGameManagerObject(engine::Engine& engine);
