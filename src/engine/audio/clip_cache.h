#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "engine/audio/audio_clip.h"

namespace engine {

/// Built clips kept on disk between runs, one file a clip. A file is named after the clip and a
/// digest of its fingerprint, so a clip made differently is another file and never read for the
/// old one. The files are this machine's own (samples in its byte order): anything that does not
/// read back whole is ignored and the clip built again.
namespace clip_cache {

/// The file for the clip `name` made from `fingerprint`, in `directory`.
std::filesystem::path PathFor(const std::filesystem::path& directory, std::string_view name,
                              std::string_view fingerprint);
/// The clip kept at `path`, or nothing when there is none or it is damaged. The name is left empty.
std::optional<AudioClip> Read(const std::filesystem::path& path);
/// Keeps `clip` at `path`, making its directory if needed. Written under a temporary name and
/// renamed, so a reader (another process) never sees half a file. Failures are logged, not fatal.
void Write(const std::filesystem::path& path, const AudioClip& clip);

} // namespace clip_cache

} // namespace engine
