#include "scenes/startup_scene.h"

#include "engine/core/engine.h"
#include "state/game_manager.h"

void AddGameManagerObject(engine::Engine& engine) {
    engine.CreateObject("GameManager")->AddComponent<GameManager>();
}

void BuildStartupScene(engine::Engine& engine) {
    AddGameManagerObject(engine);
}
