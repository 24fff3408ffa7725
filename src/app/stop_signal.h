#pragma once

namespace app {

/// Makes SIGTERM and SIGINT ask the run to stop instead of killing the process, so the frame
/// loops end at a frame boundary and the normal shutdown (report, saved progress) follows.
/// Installed before the window opens, so SDL keeps its hands off both signals.
void InstallStopSignals();
/// True once SIGTERM or SIGINT arrived.
bool StopSignalled();
/// The signal that asked to stop, or 0.
int StopSignal();

} // namespace app
