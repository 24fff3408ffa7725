#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/game.h"
#include "engine/audio/audio_module.h"
#include "engine/audio/sound_bank.h"
#include "frontend/game_sounds.h"
#include "support/fixture.h"

namespace {

using engine::AudioClip;
using engine::SoundBank;

SoundBank GameBank() {
    SoundBank bank;
    RegisterGameSounds(bank);
    return bank;
}

// Building the clips is the slow part; every test reads the same bank.
const SoundBank& Bank() {
    static const SoundBank bank = GameBank();
    return bank;
}

// How sharply the signal bends across the join, against how sharply it bends inside the clip
// (99th percentile of the second difference). At most 1 when the last sample runs on into the first
// as any sample runs into its neighbour; a cut waveform gives a bend far beyond anything inside.
// The second difference rather than the step, because a smooth loop may well join where its
// waveform is steepest.
double WrapBendRatio(const std::vector<float>& s) {
    auto at = [&](std::size_t i) {
        return static_cast<double>(s[i % s.size()]);
    };
    auto bend = [&](std::size_t i) {
        return std::abs(at(i + 1) - 2.0 * at(i) + at(i - 1));
    };
    std::vector<double> bends;
    for (std::size_t i = 1; i + 1 < s.size(); ++i) {
        bends.push_back(bend(i));
    }
    std::sort(bends.begin(), bends.end());
    const double typical = std::max(bends[bends.size() * 99 / 100], 1e-7);
    const std::size_t last = s.size() - 1;
    return std::max(bend(last), bend(last + 1)) / typical;
}

TEST(GameSoundsTest, HoldsEverySoundTheGameUses) {
    struct Expected {
        const char* name;
        bool loopable;
        double minSeconds;
        double maxSeconds;
    };
    const Expected expected[] = {
        {"click1", false, 0.01, 0.2},    {"click2", false, 0.01, 0.2},  {"horn", true, 0.5, 4},
        {"brake", true, 0.5, 4},         {"engine_idle", true, 0.5, 4}, {"engine_slow", true, 0.5, 4},
        {"engine_fast", true, 0.5, 4},   {"crowd", true, 1, 10},        {"level_complete", false, 0.5, 4},
        {"level_failed", false, 0.5, 4}, {"crash", false, 0.5, 4},      {"music", true, 4, 30},
    };
    EXPECT_EQ(Bank().names().size(), std::size(expected));
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        const AudioClip* clip = Bank().Get(e.name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name, e.name);
        EXPECT_EQ(clip->loopable, e.loopable);
        EXPECT_GE(clip->seconds(), e.minSeconds);
        EXPECT_LE(clip->seconds(), e.maxSeconds);
        float peak = 0.0f;
        for (float s : clip->samples) {
            ASSERT_TRUE(std::isfinite(s));
            peak = std::max(peak, std::abs(s));
        }
        EXPECT_LE(peak, 1.0f);
        EXPECT_GT(peak, 0.3f) << "audible";
        if (!e.loopable) {
            EXPECT_LT(std::abs(clip->samples.back()), 0.01f) << "a one-shot ends in silence, not on a step";
        }
    }
    EXPECT_EQ(Bank().Get("no_such_sound"), nullptr);
}

TEST(GameSoundsTest, TheGameRegistersThemInItsAudioBank) {
    testing_support::TempDir dataDir;
    app::Options options = testing_support::PlainGameOptions();
    options.headless = true;
    options.dataDir = dataDir.path().string();
    app::Game game(options);
    const auto* audio = game.engine().GetModule<engine::AudioModule>();
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->bank().names(), Bank().names());
    ASSERT_NE(audio->bank().Get("horn"), nullptr);
    EXPECT_EQ(audio->bank().Get("horn")->samples, Bank().Get("horn")->samples);
}

TEST(GameSoundsTest, ARunWithoutAnAudioDeviceSynthesisesNothingYetItsSoundsStartAndStop) {
    testing_support::TempDir dataDir;
    app::Options options;
    options.headless = true;
    options.silent = true;
    options.autopilot = true;
    options.scene = "Game_levels";
    options.dataDir = dataDir.path().string();
    app::Game game(options);
    game.Start();
    auto* audio = game.engine().GetModule<engine::AudioModule>();
    ASSERT_NE(audio, nullptr);
    int mostPlaying = 0;
    for (int frame = 0; frame < 60 * 12; ++frame) {
        game.Step();
        mostPlaying = std::max(mostPlaying, audio->mixer().activeChannelCount());
    }
    EXPECT_GT(mostPlaying, 0) << "the music and the engine are started as in any run";
    EXPECT_EQ(audio->bank().clipsSynthesised(), 0);
    EXPECT_EQ(audio->bank().clipsFromCache(), 0) << "not even read from the cache";
}

TEST(GameSoundsTest, LoopsJoinWithoutAClick) {
    // The check itself must catch a real click: a sine cut off after 441.3 periods.
    std::vector<float> cut;
    for (int i = 0; i < 44100; ++i) {
        cut.push_back(static_cast<float>(std::sin(6.283185307179586 * 441.3 * i / 44100.0)));
    }
    ASSERT_GT(WrapBendRatio(cut), 5.0);

    for (const std::string& name : Bank().names()) {
        const AudioClip* clip = Bank().Get(name);
        if (clip->loopable) {
            EXPECT_LE(WrapBendRatio(clip->samples), 1.0) << name;
            if (name == "music") {
                continue; // its first beat is meant to be louder than the bar before it
            }
            // The level too: the loudness just before the end matches the loudness just after the start.
            auto rms = [&](std::size_t from, std::size_t count) {
                double sum = 0.0;
                for (std::size_t i = from; i < from + count; ++i) {
                    sum += clip->samples[i] * clip->samples[i];
                }
                return std::sqrt(sum / static_cast<double>(count));
            };
            const std::size_t window = 2205;
            const double head = rms(0, window);
            const double tail = rms(clip->samples.size() - window, window);
            EXPECT_NEAR(head / tail, 1.0, 0.5) << name;
        }
    }
}

TEST(GameSoundsTest, SamplesAreTheSameOnEveryBuild) {
    const SoundBank other = GameBank();
    for (const std::string& name : Bank().names()) {
        EXPECT_EQ(other.Get(name)->samples, Bank().Get(name)->samples) << name;
    }
}

// The three engine bands must really be three speeds: the loudness envelope repeats once per
// crank turn, and that period shortens from idle to slow to fast.
TEST(GameSoundsTest, EngineBandsTurnFasterFromIdleToFast) {
    auto repeatFrames = [](const AudioClip& clip) {
        // Envelope smoothed over about 3.5 ms, kept at every 10th frame (it has nothing faster).
        std::vector<double> envelope;
        double smooth = 0.0;
        for (std::size_t i = 0; i < clip.samples.size(); ++i) {
            smooth += (std::abs(clip.samples[i]) - smooth) * 0.01;
            if (i % 10 == 0) {
                envelope.push_back(smooth);
            }
        }
        double mean = 0.0;
        for (double v : envelope) {
            mean += v / static_cast<double>(envelope.size());
        }
        std::vector<double> correlation;
        const int minLag = 40; // 400 frames, about 110 Hz
        const int maxLag = 300;
        for (int lag = minLag; lag <= maxLag; ++lag) {
            double sum = 0.0;
            for (std::size_t i = 0; i + static_cast<std::size_t>(lag) < envelope.size(); ++i) {
                sum += (envelope[i] - mean) * (envelope[i + static_cast<std::size_t>(lag)] - mean);
            }
            correlation.push_back(sum);
        }
        // The first lag that comes close to the best one, so that two turns never beat one.
        const double best = *std::max_element(correlation.begin(), correlation.end());
        for (std::size_t i = 0; i < correlation.size(); ++i) {
            if (correlation[i] >= 0.9 * best) {
                return 10 * (minLag + static_cast<int>(i));
            }
        }
        return 0;
    };
    // Idle is heard slowed down (kEngineIdlePitch), so it is measured as the mixer plays it.
    auto atRate = [](const AudioClip& clip, double rate) {
        AudioClip out{clip.name, {}, clip.loopable};
        for (double p = 0.0; p + 1.0 < static_cast<double>(clip.samples.size()); p += rate) {
            const auto i = static_cast<std::size_t>(p);
            const double f = p - static_cast<double>(i);
            out.samples.push_back(
                static_cast<float>(clip.samples[i] + f * (clip.samples[i + 1] - clip.samples[i])));
        }
        return out;
    };
    const int idle = repeatFrames(atRate(*Bank().Get("engine_idle"), kEngineIdlePitch));
    const int slow = repeatFrames(*Bank().Get("engine_slow"));
    const int fast = repeatFrames(*Bank().Get("engine_fast"));
    EXPECT_GT(idle, slow);
    EXPECT_GT(slow, fast);
    EXPECT_GT(fast, 400);
}

} // namespace
