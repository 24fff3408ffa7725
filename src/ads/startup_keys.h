#pragma once

#include "state/prefs.h"

/// The save keys of the game's start-up. The names are stored in players' save files.
namespace keys {
inline constexpr prefs::IntKey SessionCount{"SessionCount", 0};         // starts before this one
inline constexpr prefs::IntKey EnableFullScreen{"EnableFullScreen", 0}; // 1 once the first start's toggle ran
} // namespace keys
