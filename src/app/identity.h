#pragma once

#include <string>

#include "engine/core/platform.h"

namespace app {

/// The name, identifier and version the platform reports for the game.
engine::AppIdentity GameIdentity();

/// The file in the data directory that keeps a second game from running on the same progress.
/// Stays as it is: a game of an older version still running holds this name.
std::string DataDirLockName();

/// The font all of the game's text is drawn in.
std::string FontPath();

} // namespace app
