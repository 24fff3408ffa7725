#pragma once

namespace app {

/// The game binary's exit statuses. A run cut short by a stop signal exits with 128 + the
/// signal's number (129 SIGHUP, 130 SIGINT, 131 SIGQUIT, 143 SIGTERM), as a shell reports a
/// process the signal killed, so scripts read both the same way.
enum ExitStatus : int {
    kExitSuccess = 0,
    /// The run started and something in it failed: a script's await, a screenshot, the window.
    kExitRunFailed = 1,
    /// The command line or the script it names was refused; nothing ran.
    kExitUsage = 2,
    /// Another game holds the data directory; nothing ran and nothing was touched. Not a usage
    /// error: the same command works once the other game ends.
    kExitDataDirHeld = 3,
};

} // namespace app
