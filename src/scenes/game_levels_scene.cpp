/*
 * Starts the shared gameplay build with the campaign run kind.
 */
#include "scenes/game_levels_scene.h"

#include "scenes/gameplay_setup.h"

void BuildGameLevelsScene(engine::Engine& engine) {
    BuildGameplay(engine, RunKind::Campaign);
}
