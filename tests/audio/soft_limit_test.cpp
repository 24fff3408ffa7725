#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/mixer.h"

namespace {

// Interleaved stereo: a sine of `amplitude` at 110 Hz on both sides, `frames` long.
std::vector<float> Sine(float amplitude, int frames) {
    std::vector<float> out;
    for (int f = 0; f < frames; ++f) {
        const auto v = static_cast<float>(amplitude * std::sin(6.283185307179586 * 110.0 * f / 44100.0));
        out.push_back(v);
        out.push_back(-v);
    }
    return out;
}

TEST(SoftLimitTest, LeavesAMixUnderFullScaleUntouched) {
    const std::vector<float> in = Sine(0.99f, 4410);
    std::vector<float> out = in;
    float gain = 1.0f;
    engine::SoftLimit(out.data(), 4410, gain);
    EXPECT_EQ(out, in);
    EXPECT_EQ(gain, 1.0f);
}

TEST(SoftLimitTest, ScalesAnOverloadInsteadOfCuttingItAndRecovers) {
    const int frames = 4410;
    const std::vector<float> in = Sine(2.5f, frames);
    std::vector<float> out = in;
    float gain = 1.0f;
    engine::SoftLimit(out.data(), frames, gain);
    int atFullScale = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        ASSERT_LE(std::abs(out[i]), engine::kSoftLimitCeiling) << i;
        atFullScale += std::abs(out[i]) >= 0.9999f ? 1 : 0;
        // Every sample is the input times one gain for both sides, never above the input.
        if (in[i] != 0.0f) {
            EXPECT_GE(out[i] / in[i], 0.0f);
            EXPECT_LE(out[i] / in[i], 1.0f);
        }
    }
    EXPECT_LT(atFullScale, frames / 20)
        << "a hard clip holds a loud sine at full scale for most of each cycle";
    EXPECT_LE(gain, engine::kSoftLimitCeiling / 2.5f + 0.01f);

    // Quiet again: within a second the gain is back.
    std::vector<float> quiet = Sine(0.3f, 44100);
    engine::SoftLimit(quiet.data(), 44100, gain);
    EXPECT_GT(gain, 0.99f);
}

TEST(SoftLimitTest, TurnsNaNIntoSilence) {
    std::vector<float> out{std::numeric_limits<float>::quiet_NaN(), 0.5f};
    float gain = 1.0f;
    engine::SoftLimit(out.data(), 1, gain);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_FALSE(std::isnan(gain)) << "one bad sample must not silence the game for good";
}

} // namespace
