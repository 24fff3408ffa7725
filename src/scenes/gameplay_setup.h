#pragma once

#include "scenes/run_kind.h"

namespace engine {
class Engine;
}

/// Builds everything a gameplay scene holds: the managers, the level data, the track, the
/// train's start and camera, the driving interface and popups, and the train manager.
void BuildGameplay(engine::Engine& e, RunKind run);
