#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A decoded picture, RGBA8, row by row from the top. Shared and never changed once made: the
/// renderer keeps one texture per picture object for as long as the object lives.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    bool empty() const { return rgba.empty(); }
};

/// What the web code calls a picture it fetched.
using WebImage = Picture;

/// No picture the game shows is bigger than this on a side, nor a picture file longer than this.
constexpr int kPictureMaxSide = 4096;
constexpr std::uintmax_t kPictureMaxFileBytes = 8u << 20;

/// Decodes a PNG or JPEG to RGBA8, or says why it cannot be (in words fit for the log). The size
/// is read from the header first, so a picture claiming to be huge is refused before anything is
/// allocated for it.
std::shared_ptr<const Picture> DecodePicture(std::string_view bytes, std::string& error);

/// Reads and decodes the picture file at `path` (a regular file of at most kPictureMaxFileBytes).
/// A missing, oversized or damaged file logs a warning naming it and gives null; never throws.
std::shared_ptr<const Picture> LoadPicture(const std::filesystem::path& path);

} // namespace engine
