#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

/// The game's data files (trains, track sections, levels). Looked up beside the binary's
/// installed share folder, then in the source tree's content folder.
namespace content {

/// The folder the content is read from: the one SetDirectory chose, else $STEELRAIL_CONTENT,
/// else the installed or source-tree folder.
std::string Directory();
/// Chooses the content folder for the rest of the process (the --content-dir flag); empty goes
/// back to the lookup.
void SetDirectory(std::string path);
/// Parses one file; a missing or broken file logs and gives an empty object.
nlohmann::json Load(const std::string& name);

} // namespace content
