// The null device mixes only the pumps whose output is read. Whatever is read, and whenever, must
// be what mixing every pump would have given, and the channels must run out at the same moments.
#include <cmath>
#include <span>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/mixer.h"
#include "engine/audio/null_audio_device.h"

namespace {

using engine::AudioClip;
using engine::ChannelId;
using engine::Mixer;
using engine::NullAudioDevice;

AudioClip Wobble(int frames, bool loopable) {
    AudioClip clip{"wobble", {}, loopable};
    for (int i = 0; i < frames; ++i) {
        clip.samples.push_back(0.4f * static_cast<float>(std::sin(0.037 * i) + 0.3 * std::sin(0.41 * i)));
    }
    return clip;
}

TEST(UnreadOutputTest, ReadingAnyPumpGivesWhatMixingEveryPumpGives) {
    const AudioClip loop = Wobble(3001, true);
    const AudioClip shot = Wobble(5000, false);
    // Played at blocks 1 and 20: ends exactly with block 2, and inside block 21.
    const AudioClip shortShot = Wobble(337 + 374, false);
    Mixer heard;   // mixed every buffer
    Mixer unheard; // behind a null device, read only now and then
    NullAudioDevice device(unheard);
    std::vector<float> expected;
    ChannelId heardShot;
    ChannelId unheardShot;
    for (int block = 0; block < 40; ++block) {
        auto both = [&](auto&& fn) {
            fn(heard, heardShot);
            fn(unheard, unheardShot);
        };
        if (block == 0) {
            both([&](Mixer& m, ChannelId) { m.Play(loop, {0.7f, 1.37f, true}); });
            both([&](Mixer& m, ChannelId) { m.Play(loop, {0.3f, 1.0f, true}); }); // whole steps
        }
        if (block == 1 || block == 20) {
            both([&](Mixer& m, ChannelId) { m.Play(shortShot, {0.5f, 1.0f, false}); });
        }
        if (block == 3) {
            heardShot = heard.Play(shot, {0.9f, 0.83f, false});
            unheardShot = unheard.Play(shot, {0.9f, 0.83f, false});
        }
        if (block == 5 || block == 17) { // volume glides and pitch changes mid-play
            both([&](Mixer& m, ChannelId id) {
                m.SetVolume(id, block == 5 ? 0.2f : 1.0f);
                m.SetPitch(id, block == 5 ? 1.9f : 0.6f);
                m.SetMasterVolume(block == 5 ? 0.5f : 0.9f);
            });
        }
        const int frames = 300 + 37 * (block % 7); // uneven buffers
        expected.assign(2 * static_cast<std::size_t>(frames), 0.0f);
        heard.Mix(expected.data(), frames);
        device.Render(frames);

        ASSERT_EQ(unheard.IsPlaying(unheardShot), heard.IsPlaying(heardShot)) << "block " << block;
        ASSERT_EQ(unheard.activeChannelCount(), heard.activeChannelCount()) << "block " << block;
        if (block % 3 == 0 || block > 35) {
            const std::span<const float> got = device.lastOutput();
            ASSERT_EQ(got.size(), expected.size());
            for (std::size_t i = 0; i < expected.size(); ++i) {
                ASSERT_EQ(got[i], expected[i]) << "block " << block << " sample " << i;
            }
            float peak = 0.0f;
            for (float v : expected) {
                peak = std::max(peak, std::abs(v));
            }
            EXPECT_EQ(device.lastPeak(), peak);
        }
    }
    EXPECT_FALSE(heard.IsPlaying(heardShot)) << "the one-shot ran out within the test";
}

} // namespace
