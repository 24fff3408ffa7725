#pragma once

namespace engine {
class Engine;
}

/// The first scene: only the persistent game manager.
void BuildStartupScene(engine::Engine& engine);

/// Creates the persistent game manager object that every scene carries.
void AddGameManagerObject(engine::Engine& engine);
