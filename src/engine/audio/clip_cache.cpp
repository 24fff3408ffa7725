/*
 * Stores one clip per file: a magic, a frame count, a loop flag, then the raw float samples. Write
 * puts the fields out one by one and Read takes them back in the same order, so a change of layout
 * has to touch both. The clip's name is not in the file, so the caller of Read sets it.
 */
#include "engine/audio/clip_cache.h"

#include <unistd.h>

#include <array>
#include <cstdint>
#include <fstream>

#include <fmt/format.h>

#include "engine/core/log.h"

namespace engine::clip_cache {

namespace {

constexpr std::array<char, 8> kMagic = {'S', 'R', 'C', 'L', 'I', 'P', '1', '\n'};
// A clip of the game is seconds long; a header claiming more than this is damage, not a clip.
constexpr std::uint64_t kMaxFrames = 600ull * kAudioSampleRate;

// Filled field by field rather than in one read: the file holds 8 + 8 + 1 = 17 bytes before the
// samples, with no padding.
struct Header {
    std::array<char, 8> magic;
    std::uint64_t frames;
    std::uint8_t loopable;
};

// 64-bit FNV-1a: stable across runs and builds, unlike std::hash.
std::uint64_t Digest(std::string_view text) {
    std::uint64_t h = 14695981039346656037ull;
    for (const char c : text) {
        // Without the cast a negative char would sign-extend into the upper bits and change the
        // digest.
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

} // namespace

std::filesystem::path PathFor(const std::filesystem::path& directory, std::string_view name,
                              std::string_view fingerprint) {
    return directory / fmt::format("{}-{:016x}.clip", name, Digest(fingerprint));
}

std::optional<AudioClip> Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    Header header{};
    in.read(header.magic.data(), header.magic.size());
    in.read(reinterpret_cast<char*>(&header.frames), sizeof header.frames);
    in.read(reinterpret_cast<char*>(&header.loopable), sizeof header.loopable);
    // Checked before the resize, so a damaged count cannot ask for a huge buffer: 600 s at 44100
    // Hz is 26,460,000 samples, about 106 MB.
    if (!in || header.magic != kMagic || header.frames == 0 || header.frames > kMaxFrames ||
        header.loopable > 1) {
        return std::nullopt;
    }
    AudioClip clip;
    clip.loopable = header.loopable == 1;
    clip.samples.resize(static_cast<std::size_t>(header.frames));
    in.read(reinterpret_cast<char*>(clip.samples.data()),
            static_cast<std::streamsize>(clip.samples.size() * sizeof(float)));
    // Exactly the samples the header promised: no fewer (a cut-off write), no more.
    if (!in || in.peek() != std::ifstream::traits_type::eof()) {
        return std::nullopt;
    }
    return clip;
}

void Write(const std::filesystem::path& path, const AudioClip& clip) {
    std::error_code error;
    // The error goes unchecked: without the directory the stream fails to open, which the test
    // after close catches.
    std::filesystem::create_directories(path.parent_path(), error);
    // Each writer its own temporary file: two runs starting together may build the same clip.
    const std::filesystem::path temporary = path.string() + fmt::format(".{}.tmp", ::getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        const std::uint64_t frames = clip.samples.size();
        const std::uint8_t loopable = clip.loopable ? 1 : 0;
        out.write(kMagic.data(), kMagic.size());
        out.write(reinterpret_cast<const char*>(&frames), sizeof frames);
        out.write(reinterpret_cast<const char*>(&loopable), sizeof loopable);
        out.write(reinterpret_cast<const char*>(clip.samples.data()),
                  static_cast<std::streamsize>(clip.samples.size() * sizeof(float)));
        // Closing flushes what is still buffered, so a full disk shows in the test below, before
        // the rename.
        out.close();
        if (!out) {
            Log("audio")->info("could not keep the clip '{}' in {}", clip.name, path.parent_path().string());
            std::filesystem::remove(temporary, error);
            return;
        }
    }
    // Same directory, so same file system: an older clip is replaced in one step.
    std::filesystem::rename(temporary, path, error);
    if (error) {
        Log("audio")->info("could not keep the clip '{}': {}", clip.name, error.message());
        std::filesystem::remove(temporary, error);
    }
}

} // namespace engine::clip_cache
