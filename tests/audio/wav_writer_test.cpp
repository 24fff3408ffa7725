/*
 * Writes a short clip to a temporary WAV file, reads the raw bytes back and checks the header
 * fields and each sample by offset. It also expects a path in a missing directory to be reported
 * as failure.
 */
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/wav_writer.h"

namespace {

using engine::AudioClip;

TEST(WavWriterTest, WritesA16BitMonoFileThatReadsBack) {
    const AudioClip clip{"probe", {0.0f, 0.5f, -0.5f, 1.0f, -2.0f}, false};
    const auto path = std::filesystem::temp_directory_path() / "steelrail_audio_probe.wav";
    ASSERT_TRUE(engine::WriteWav(path.string(), clip));
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
    // Removed before the content checks, so that a failure in them leaves no file behind.
    std::filesystem::remove(path);
    ASSERT_EQ(bytes.size(), 44u + 2u * clip.samples.size());
    // WAV numbers are little-endian, lowest byte first: bytes 68, 172, 0, 0 give 68 + 172 * 256 =
    // 44100.
    auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                          bytes[at + 3] << 24);
    };
    auto s16 = [&](std::size_t at) {
        return static_cast<std::int16_t>(bytes[at] | bytes[at + 1] << 8);
    };
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(u32(4), bytes.size() - 8);
    EXPECT_EQ(s16(22), 1);      // channels
    EXPECT_EQ(u32(24), 44100u); // rate
    EXPECT_EQ(s16(34), 16);     // bits
    EXPECT_EQ(u32(40), 2u * clip.samples.size());
    // Samples scale by 32767 and round, so 0.5 gives 16383.5 and then 16384. The -2.0 is held at
    // -1.0 first.
    const std::int16_t expected[] = {0, 16384, -16384, 32767, -32767};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(s16(44 + 2 * i), expected[i]) << i;
    }
    EXPECT_FALSE(engine::WriteWav("/nonexistent-dir/x.wav", clip));
}

} // namespace
