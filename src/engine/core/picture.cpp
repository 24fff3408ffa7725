/*
 * Turns image bytes into RGBA pixels, or into a text saying why that failed. A path is first read
 * under a byte limit, then takes the same route as bytes already in memory. The checks go from
 * cheap to costly: byte count, the size a PNG header claims, the decoder's own look at the header,
 * and only then the pixels.
 */
#include "engine/core/picture.h"

#include <algorithm>
#include <limits>
#include <optional>

#include <fmt/format.h>
#include <stb/stb_image.h>

#include "engine/core/log.h"
#include "engine/core/regular_file.h"

namespace engine {

namespace {

struct ClaimedSize {
    std::uint32_t width;
    std::uint32_t height;
};

// The size a PNG's header claims, when the bytes are a PNG.
std::optional<ClaimedSize> PngSize(std::string_view body) {
    constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
    // 24 bytes reach just past the height: 8 of signature, 4 of chunk length, 4 of chunk type,
    // then the width at 16 and the height at 20.
    if (body.size() < 24 || body.substr(0, 8) != kSignature || body.substr(12, 4) != "IHDR") {
        return std::nullopt;
    }
    auto read32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            // The high byte comes first: 00 00 04 00 gives 4 x 256 = 1024. The cast stops bytes
            // from 0x80 up being sign-extended.
            v = (v << 8) | static_cast<unsigned char>(body[at + i]);
        }
        return v;
    };
    return ClaimedSize{read32(16), read32(20)};
}

std::string TooBig(std::uint64_t width, std::uint64_t height) {
    return fmt::format("the image is {}x{} pixels, more than {} on a side", width, height, kPictureMaxSide);
}

} // namespace

std::shared_ptr<const Picture> DecodePicture(std::string_view bytes, std::string& error) {
    // The decoder takes the length as an int, so a larger count would not survive the cast below.
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        error = "the image is too large to decode";
        return nullptr;
    }
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int width = 0;
    int height = 0;
    int channels = 0;
    // The decoder refuses a PNG far past our limit without saying why; its header says how big.
    constexpr auto kMaxSide = static_cast<std::uint32_t>(kPictureMaxSide);
    if (const auto claimed = PngSize(bytes);
        claimed && (claimed->width > kMaxSide || claimed->height > kMaxSide)) {
        error = TooBig(claimed->width, claimed->height);
        return nullptr;
    }
    if (!stbi_info_from_memory(data, length, &width, &height, &channels)) {
        error = fmt::format("not an image that can be read ({})", stbi_failure_reason());
        return nullptr;
    }
    if (width <= 0 || height <= 0 || width > kPictureMaxSide || height > kPictureMaxSide) {
        error = TooBig(static_cast<std::uint64_t>(std::max(width, 0)),
                       static_cast<std::uint64_t>(std::max(height, 0)));
        return nullptr;
    }
    // The last argument asks for four channels whatever the file holds, which is why the copy
    // below counts 4 bytes a pixel.
    stbi_uc* pixels = stbi_load_from_memory(data, length, &width, &height, &channels, 4);
    if (!pixels) {
        error = fmt::format("the image is damaged or cut short ({})", stbi_failure_reason());
        return nullptr;
    }
    auto picture = std::make_shared<Picture>();
    picture->width = width;
    picture->height = height;
    const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u;
    picture->rgba.assign(pixels, pixels + size);
    stbi_image_free(pixels);
    return picture;
}

std::shared_ptr<const Picture> LoadPicture(const std::filesystem::path& path) {
    std::string bytes;
    std::string problem = ReadRegularFile(path, kPictureMaxFileBytes, bytes);
    std::shared_ptr<const Picture> picture;
    if (problem.empty()) {
        picture = DecodePicture(bytes, problem);
        // Decoding knows no file name, so the path is added to its error here; a reading error is
        // logged as it came.
        if (!picture) {
            problem = fmt::format("{}: {}", path.string(), problem);
        }
    }
    if (!picture) {
        Log("engine")->warn("picture not loaded: {}", problem);
    }
    return picture;
}

} // namespace engine
