#pragma once

#include <string>

#include "engine/core/platform.h"

namespace app {

/// The name, identifier and version the platform reports for the game.
engine::AppIdentity GameIdentity();

/// The font all of the game's text is drawn in.
std::string FontPath();

} // namespace app
