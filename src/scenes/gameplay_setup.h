#pragma once

#include "scenes/run_kind.h"
#include "world/track_builder.h"

namespace engine {
class Engine;
}

/// Where the ground lies under the rails, in metres: what a carriage thrown off the line lands on.
inline constexpr float kGroundHeight = -0.6f;

/// What every gameplay scene starts with: the persistent game manager, the trains' prefabs, the
/// ground and the sound controller.
void AddRunServices(engine::Engine& e);

/// Builds everything a gameplay scene holds: the managers, the level data, the track, the
/// train's start and camera, the driving interface and popups, and the train manager. Returns the
/// first section laid, where the train starts.
TrackBuilder::BuiltSection BuildGameplay(engine::Engine& e, RunKind run);
