#pragma once

namespace app {

/// Parses the command line, runs the game (window or headless) and returns the exit status.
int RunGame(int argc, char** argv);

} // namespace app
