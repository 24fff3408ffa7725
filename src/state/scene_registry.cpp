/*
 * Registers the Startup scene, at build index 0 and holding just the game manager object, and then
 * the gameplay scenes.
 */
#include "state/scene_registry.h"

#include "engine/core/engine.h"
#include "state/game_manager.h"
#include "world/gameplay_scene.h"

void AddGameManagerObject(engine::Engine& engine) {
    engine.CreateObject("GameManager")->AddComponent<GameManager>();
}

void RegisterAllScenes(engine::Engine& engine) {
    engine.RegisterScene({"Startup", 0, [](engine::Engine& e) { AddGameManagerObject(e); }});
    RegisterGameplayScenes(engine);
}
