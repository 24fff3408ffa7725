#pragma once

#include "scenes/run_kind.h"
#include "world/track_builder.h"

namespace engine {
class Engine;
}

/// Builds everything a gameplay scene holds: the managers, the level data, the track, the
/// train's start and camera, the driving interface and popups, and the train manager. Returns the
/// first section laid, where the train starts.
TrackBuilder::BuiltSection BuildGameplay(engine::Engine& e, RunKind run);
