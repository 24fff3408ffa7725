#pragma once

#include <string>

namespace engine::crash {

/// Writes a short report (what, where, a backtrace) into `dir`/crashes/ when the process dies of
/// a fatal signal or an uncaught exception; the process then ends as it would have. The folder
/// is made now, so the signal handler only has to open a file.
void Install(const std::string& dataDir);

/// Writes a report of a caught error and carries on. Nothing happens before Install.
void WriteCaught(const std::string& what);

/// The folder reports go to ("" before Install).
std::string Folder();

} // namespace engine::crash
