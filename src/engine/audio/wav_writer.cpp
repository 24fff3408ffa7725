/*
 * Writes a 44-byte header and then the samples as 16-bit integers, with the sizes worked out from
 * the sample count beforehand so that the file goes out in one pass.
 */
#include "engine/audio/wav_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

#include "engine/core/log.h"

namespace engine {

namespace {

// WAV is little-endian whatever the host is, so bytes are written one at a time.
void Put(std::ofstream& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.put(static_cast<char>((value >> (8 * i)) & 0xFFu));
    }
}

} // namespace

bool WriteWav(const std::string& path, const AudioClip& clip) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        Log("audio")->warn("cannot write '{}'", path);
        return false;
    }
    constexpr std::uint32_t kChannels = 1;
    constexpr std::uint32_t kBits = 16;
    constexpr std::uint32_t kBlock = kChannels * kBits / 8;
    const auto dataBytes = static_cast<std::uint32_t>(clip.samples.size() * kBlock);
    out.write("RIFF", 4);
    // This size leaves out the 8 bytes of the RIFF tag and the size field itself: 44 - 8 = 36,
    // plus the data.
    Put(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    Put(out, 16, 4);
    Put(out, 1, 2); // integer PCM
    Put(out, kChannels, 2);
    Put(out, kAudioSampleRate, 4);
    Put(out, kAudioSampleRate * kBlock, 4);
    Put(out, kBlock, 2);
    Put(out, kBits, 2);
    out.write("data", 4);
    Put(out, dataBytes, 4);
    for (float sample : clip.samples) {
        // Clamping before scaling keeps the result within 16 bits: 0.5 becomes 16384, and 2.0
        // becomes 32767 instead of wrapping.
        const auto value = static_cast<std::int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
        Put(out, static_cast<std::uint16_t>(value), 2);
    }
    // Buffered bytes can fail as late as this, so the stream is flushed before its state is
    // tested.
    out.flush();
    if (!out) {
        Log("audio")->warn("writing '{}' failed", path);
        return false;
    }
    return true;
}

} // namespace engine
