/*
 * Drives a mixer through the null device and compares exact sample values and channel states. Each
 * test plays clips of known shape, renders a chosen number of frames and reads back the last
 * buffer. Constant clips expose gain and length, while ramps and a cosine expose the playback
 * position. Both ways of advancing the device are used, Render by frames and Pump by seconds at
 * 44100 frames a second. Rendering moves every sounding channel on, so the frame counts in a test
 * build on each other.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/mixer.h"
#include "engine/audio/null_audio_device.h"

namespace {

using engine::AudioClip;
using engine::ChannelId;
using engine::Mixer;
using engine::NullAudioDevice;
using engine::PlayParams;

// The clip is marked loopable, yet Play repeats it only when the parameters ask for a loop, so one
// helper serves both kinds of test.
AudioClip Constant(float value, int frames) {
    return AudioClip{"constant", std::vector<float>(static_cast<std::size_t>(frames), value), true};
}

// samples[i] = i / frames: linear, so linear interpolation must reproduce it exactly.
AudioClip Ramp(int frames) {
    AudioClip clip{"ramp", {}, true};
    for (int i = 0; i < frames; ++i) {
        clip.samples.push_back(static_cast<float>(i) / static_cast<float>(frames));
    }
    return clip;
}

class MixerTest : public ::testing::Test {
protected:
    // Output is interleaved stereo: frame 3 has its left sample at index 6 and its right at 7.
    // Frames count from the start of the latest Render or Pump, and must lie within it.
    float Left(int frame) const { return device.lastOutput()[2 * static_cast<std::size_t>(frame)]; }
    float Right(int frame) const { return device.lastOutput()[2 * static_cast<std::size_t>(frame) + 1]; }

    // The device is constructed from the mixer, so the mixer must be declared first.
    Mixer mixer;
    NullAudioDevice device{mixer};
};

TEST_F(MixerTest, OneShotPlaysItsLengthOnBothSidesThenFreesItsChannel) {
    const AudioClip clip = Constant(0.5f, 441);
    const ChannelId id = mixer.Play(clip);
    ASSERT_TRUE(id.valid());
    device.Render(440);
    EXPECT_TRUE(mixer.IsPlaying(id));
    EXPECT_FLOAT_EQ(Left(0), 0.5f);
    EXPECT_FLOAT_EQ(Right(439), 0.5f);
    // One of the 441 frames is left, so two more frames show both the end of the clip and what
    // follows it.
    device.Render(2);
    EXPECT_FLOAT_EQ(Left(0), 0.5f); // the clip's last frame
    EXPECT_FLOAT_EQ(Left(1), 0.0f); // then silence
    EXPECT_FALSE(mixer.IsPlaying(id));
    EXPECT_EQ(mixer.activeChannelCount(), 0);
}

TEST_F(MixerTest, PitchScalesHowLongAOneShotLasts) {
    const AudioClip clip = Constant(0.25f, 4410); // 0.1 s
    struct Case {
        float pitch;
        int frames; // ceil(4410 / pitch)
    };
    for (const Case c : {Case{0.5f, 8820}, Case{1.0f, 4410}, Case{2.0f, 2205}, Case{3.0f, 1470}}) {
        SCOPED_TRACE(c.pitch);
        const ChannelId id = mixer.Play(clip, {.volume = 1.0f, .pitch = c.pitch, .loop = false});
        // Stops one frame short. At pitch 3, 1469 frames reach position 4407 of 4410, and the next
        // frame reaches 4410 and ends the sound.
        device.Render(c.frames - 1);
        EXPECT_TRUE(mixer.IsPlaying(id));
        device.Render(1);
        EXPECT_FALSE(mixer.IsPlaying(id));
    }
    // In game time: pitch 2 ends a 0.1 s clip after 0.05 s.
    const ChannelId id = mixer.Play(clip, {.pitch = 2.0f});
    // The clip needs 2205 frames at this pitch. The first pump brings about 2161 and the second
    // takes the total to about 2249.
    device.Pump(0.049);
    EXPECT_TRUE(mixer.IsPlaying(id));
    device.Pump(0.002);
    EXPECT_FALSE(mixer.IsPlaying(id));
}

TEST_F(MixerTest, FractionalPitchInterpolatesBetweenSamples) {
    const AudioClip clip = Ramp(1000);
    for (const float pitch : {0.5f, 1.5f, 0.3f}) {
        SCOPED_TRACE(pitch);
        const ChannelId id = mixer.Play(clip, {.pitch = pitch});
        device.Render(20);
        for (int f = 0; f < 20; ++f) {
            // Frame f reads the clip at f times pitch. At pitch 1.5, frame 3 reads position 4.5,
            // halfway between 0.004 and 0.005, which gives 0.0045.
            EXPECT_NEAR(Left(f), static_cast<float>(f) * pitch / 1000.0f, 1e-6f) << "frame " << f;
        }
        // The 1000-sample clip is far from its end after 20 frames and would otherwise sound on
        // under the next pitch.
        mixer.Stop(id);
    }
}

TEST_F(MixerTest, LoopWrapsToItsStartAndKeepsPlaying) {
    const AudioClip clip = Ramp(100);
    const ChannelId id = mixer.Play(clip, {.loop = true});
    device.Render(250);
    // The chosen frames sit on both sides of each wrap: 199 reads sample 99 and 200 is back at
    // sample 0.
    for (const int f : {0, 99, 100, 101, 199, 200, 249}) {
        EXPECT_NEAR(Left(f), static_cast<float>(f % 100) / 100.0f, 1e-6f) << "frame " << f;
    }
    device.Pump(3.0);
    EXPECT_TRUE(mixer.IsPlaying(id));
}

// A sine with whole periods in the clip must stay a clean sine through every wrap, at any pitch:
// a wrap that drops the fractional position or interpolates toward silence shows as a jump.
TEST_F(MixerTest, LoopAtFractionalPitchHasNoStepAtTheWrap) {
    AudioClip sine{"cosine", {}, true}; // starts at 1, so a wrap toward silence shows
    const int length = 441;             // exactly one period
    for (int i = 0; i < length; ++i) {
        sine.samples.push_back(static_cast<float>(std::cos(6.283185307179586 * i / length)));
    }
    for (const float pitch : {1.37f, 0.61f, 2.9f}) {
        SCOPED_TRACE(pitch);
        const ChannelId id = mixer.Play(sine, {.pitch = pitch, .loop = true});
        device.Render(5000); // many wraps
        // The steepest change of the cosine from one frame to the next is 2 pi times pitch over
        // length, with 5 percent and a little rounding room added. Pitch 1.37 allows about 0.0206,
        // far less than a drop from 1 toward silence would make.
        const float allowed = 6.283185307179586f * pitch / length * 1.05f + 1e-4f;
        for (int f = 1; f < 5000; ++f) {
            ASSERT_LE(std::abs(Left(f) - Left(f - 1)), allowed) << "frame " << f;
        }
        mixer.Stop(id);
    }
}

TEST_F(MixerTest, LayeredOneShotsOfOneClipSumOnSeparateChannels) {
    const AudioClip clip = Ramp(1000);
    const PlayParams half{.volume = 0.5f, .loop = false}; // keeps the sum clear of the clamp
    const ChannelId first = mixer.Play(clip, half);
    device.Render(100);
    const ChannelId second = mixer.Play(clip, half);
    EXPECT_NE(first.slot, second.slot);
    EXPECT_EQ(mixer.activeChannelCount(), 2);
    device.Render(10);
    for (int f = 0; f < 10; ++f) {
        EXPECT_NEAR(Left(f), 0.5f * (static_cast<float>(100 + f) / 1000.0f + static_cast<float>(f) / 1000.0f),
                    1e-6f);
    }
    // The first ends 100 frames before the second, which then sounds alone.
    device.Render(890);
    // The first sound has played 110 frames by now and the second 10. After 890 more they end this
    // buffer on samples 999 and 899.
    EXPECT_NEAR(Left(0), 0.5f * (0.110f + 0.010f), 1e-6f);
    EXPECT_NEAR(Left(889), 0.5f * (0.999f + 0.899f), 1e-6f);
    EXPECT_FALSE(mixer.IsPlaying(first));
    EXPECT_TRUE(mixer.IsPlaying(second));
    device.Render(1);
    EXPECT_NEAR(Left(0), 0.5f * 0.900f, 1e-6f);
}

TEST_F(MixerTest, MasterAndChannelVolumesScaleTheOutput) {
    const AudioClip clip = Constant(0.4f, 1000);
    mixer.Play(clip, {.volume = 0.5f, .loop = true});
    struct Case {
        float set;
        float applied;
    };
    // The last two cases lie outside 0 to 1 and must be pulled to the nearest end, both in the
    // reported volume and in the output.
    for (const Case c :
         {Case{1.0f, 1.0f}, Case{0.25f, 0.25f}, Case{0.0f, 0.0f}, Case{3.0f, 1.0f}, Case{-1.0f, 0.0f}}) {
        SCOPED_TRACE(c.set);
        mixer.SetMasterVolume(c.set);
        EXPECT_FLOAT_EQ(mixer.masterVolume(), c.applied);
        device.Render(4);
        EXPECT_FLOAT_EQ(Left(3), 0.4f * 0.5f * c.applied);
        EXPECT_FLOAT_EQ(Right(3), 0.4f * 0.5f * c.applied);
    }
}

TEST_F(MixerTest, SetVolumeGlidesToTheNewLevelWithoutAJump) {
    const AudioClip clip = Constant(0.5f, 1000);
    const ChannelId id = mixer.Play(clip, {.volume = 1.0f, .loop = true});
    device.Render(10);
    EXPECT_FLOAT_EQ(Left(9), 0.5f);
    mixer.SetVolume(id, 0.2f);
    device.Render(1000);
    // The output has to go from 0.5 to 0.1. An immediate change would drop by 0.4 in one frame,
    // whereas here the first frame is still above 0.45 and no step reaches 0.01.
    EXPECT_GT(Left(0), 0.45f);
    for (int f = 1; f < 1000; ++f) {
        ASSERT_LE(Left(f), Left(f - 1));
        ASSERT_LT(Left(f - 1) - Left(f), 0.01f);
    }
    EXPECT_FLOAT_EQ(Left(999), 0.1f);
}

TEST_F(MixerTest, MixIsClampedToFullScale) {
    const AudioClip loud = Constant(0.6f, 100);
    const AudioClip negative = Constant(-0.9f, 100);
    // Two of the loud clips add up to 1.2 and two of the negative ones to -1.8, so both signs go
    // past full scale.
    mixer.Play(loud);
    mixer.Play(loud);
    device.Render(1);
    // The soft limiter holds an overload just under full scale rather than cutting it at 1.
    EXPECT_NEAR(Left(0), engine::kSoftLimitCeiling, 1e-4f);
    // Without this the loud pair would still be sounding and would pull the negative sum back to
    // -0.6, inside the range.
    mixer.StopAll();
    mixer.Play(negative);
    mixer.Play(negative);
    device.Render(1);
    EXPECT_NEAR(Left(0), -engine::kSoftLimitCeiling, 1e-4f);
}

TEST_F(MixerTest, StopFreesAChannelAndStaleIdsCannotTouchItsNextSound) {
    const AudioClip clip = Constant(0.01f, 100);
    std::vector<ChannelId> ids;
    for (int i = 0; i < mixer.channelCount(); ++i) {
        ids.push_back(mixer.Play(clip, {.loop = true}));
        ASSERT_TRUE(ids.back().valid());
    }
    EXPECT_FALSE(mixer.Play(clip).valid()) << "every channel is busy";

    // With every channel busy, this frees the only slot the next Play can take, so the new sound
    // must land on the slot the old id still names.
    mixer.Stop(ids[5]);
    EXPECT_FALSE(mixer.IsPlaying(ids[5]));
    const ChannelId reused = mixer.Play(clip, {.loop = true});
    ASSERT_TRUE(reused.valid());
    EXPECT_EQ(reused.slot, ids[5].slot);

    mixer.Stop(ids[5]);
    mixer.SetVolume(ids[5], 0.0f);
    EXPECT_TRUE(mixer.IsPlaying(reused));
    device.Render(1);
    // Each channel adds 0.01. Had the old id stopped or muted the new sound, the sum would be one
    // share short.
    EXPECT_FLOAT_EQ(Left(0), 0.01f * static_cast<float>(mixer.channelCount()));

    mixer.StopAll();
    EXPECT_EQ(mixer.activeChannelCount(), 0);
    EXPECT_FALSE(mixer.IsPlaying(reused));
}

TEST_F(MixerTest, BadInputsAreHarmless) {
    const AudioClip empty{"empty", {}, false};
    EXPECT_FALSE(mixer.Play(empty).valid());
    // Three kinds of id that name no sound: a default one, one with a slot beyond the channels,
    // and one with a negative slot.
    const ChannelId none;
    mixer.Stop(none);
    mixer.SetPitch(ChannelId{99, 1}, 2.0f);
    EXPECT_FALSE(mixer.IsPlaying(ChannelId{-3, 0}));

    // A NaN or zero pitch would freeze the channel forever; it is clamped to the slowest rate.
    const AudioClip clip = Constant(0.3f, 10);
    const ChannelId id = mixer.Play(clip, {.pitch = std::nanf("")});
    // At the slowest rate the 10 samples last 10 / kMinPitch frames, rounded up.
    device.Render(static_cast<int>(std::ceil(10 / Mixer::kMinPitch)));
    EXPECT_FALSE(mixer.IsPlaying(id));
    const ChannelId quiet = mixer.Play(clip, {.volume = std::nanf("")});
    device.Render(1);
    EXPECT_FLOAT_EQ(Left(0), 0.0f);
    // A NaN volume counts as zero, but the silent sound still holds its channel and runs on.
    EXPECT_TRUE(mixer.IsPlaying(quiet));
    device.Pump(-1.0);
    device.Pump(std::nan(""));
    // The negative and NaN pumps must add no frames, leaving just the two renders above in the
    // total.
    EXPECT_EQ(device.framesRendered(), static_cast<std::int64_t>(std::ceil(10 / Mixer::kMinPitch)) + 1);
}

} // namespace
