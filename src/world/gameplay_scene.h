#pragma once

namespace engine {
class Engine;
}

/// Registers the gameplay scenes ("Game_levels" and the endless "FreeMode-Unlimited").
void RegisterGameplayScenes(engine::Engine& engine);
