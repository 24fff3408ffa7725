#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace engine {

/// Reads the whole of the regular file at `path` into `text`, at most `maxBytes` of it. Gives
/// the problem, naming the path ("<path> is missing", "... is a folder, not a file", "... is not
/// a regular file", "... has N bytes, more than the allowed M", "... cannot be read"), or empty.
/// A named pipe, a device or a socket is refused without waiting on it, also when one is swapped
/// in for the file between the check and the read. `text` is left empty on any problem.
std::string ReadRegularFile(const std::filesystem::path& path, std::uintmax_t maxBytes, std::string& text);

} // namespace engine
