/*
 * Starts the shared gameplay build with the endless run kind.
 */
#include "scenes/free_mode_scene.h"

#include "scenes/gameplay_setup.h"

void BuildFreeModeScene(engine::Engine& engine) {
    BuildGameplay(engine, RunKind::Endless);
}
