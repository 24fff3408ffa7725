#pragma once

namespace engine {
class Engine;
}

/// "Game_levels": the campaign, one numbered level a run.
void BuildGameLevelsScene(engine::Engine& engine);
