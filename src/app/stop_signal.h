#pragma once

namespace app {

/// Makes SIGTERM, SIGINT, SIGHUP (the terminal went away) and SIGQUIT (Ctrl-\) ask the run to
/// stop instead of killing the process, so the frame loops end at a frame boundary and the
/// normal shutdown (report, saved progress) follows; the exit status is still 128 + the signal.
/// Installed before the window opens, so SDL keeps its hands off these signals.
void InstallStopSignals();
/// True once one of the stop signals arrived.
bool StopSignalled();
/// The signal that asked to stop, or 0.
int StopSignal();
/// "SIGTERM" and so on for a stop signal, else "a signal".
const char* StopSignalName(int signal);

} // namespace app
