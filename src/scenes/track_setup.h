#pragma once

#include "scenes/run_kind.h"
#include "world/track_builder.h"

namespace engine {
class Engine;
}
class LevelData;
class levelselectionNew;

/// Lays every track section into the scene once, from the origin, under a "Track" object with
/// the weather effects; the campaign's level manager or the endless pattern manager chains them.
/// Endless runs also time each section by its length. Returns the first section built (empty
/// when none could be).
TrackBuilder::BuiltSection LayTrack(engine::Engine& e, RunKind run, LevelData& data,
                                    const levelselectionNew& page);
