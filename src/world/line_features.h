#pragma once

#include <nlohmann/json_fwd.hpp>

#include "world/track_builder.h"

/// Everything along the line besides rails, boards and stations: signals with the traffic they
/// protect, level crossings, pedestrian crossings, tunnels and trackside camera spots.
namespace LineFeatures {

/// Builds one feature described in a section's "features" list.
void Build(TrackBuilder& builder, TrackBuilder::BuiltSection& section, const nlohmann::json& desc);
/// Gives a waiting passenger its animation set-up.
void DecoratePassenger(engine::GameObject& passenger, int variant);

} // namespace LineFeatures
