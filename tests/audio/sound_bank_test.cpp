/*
 * Checks that a sound bank turns registered recipes into clips lazily, once each, and can also
 * build them in the background. Recipes are functions that count their own runs, so a test can
 * tell a cached clip from one built again. The same Get serves both modes and must return a
 * complete clip whether or not background work has reached it.
 */
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/sound_bank.h"

namespace {

using engine::AudioClip;
using engine::SoundBank;

// A bank whose recipes count how often they run.
struct CountingBank {
    SoundBank bank;
    int beeps = 0;
    int hums = 0;

    // The recipes capture the address of this object, so it must not be copied or moved while its
    // bank can still run them. Neither returns a clip named as registered, which lets a test see
    // that the bank sets the name.
    CountingBank() {
        bank.Register("hum", [this] {
            ++hums;
            return AudioClip{"", std::vector<float>(100, 0.25f), true};
        });
        bank.Register("beep", [this] {
            ++beeps;
            return AudioClip{"whatever the recipe says", {0.5f, -0.5f}, false};
        });
    }
};

TEST(SoundBank, BuildsEachClipOnItsFirstUseOnly) {
    CountingBank b;
    const SoundBank& bank = b.bank;
    // The names come back sorted, although hum was registered first.
    EXPECT_EQ(bank.names(), (std::vector<std::string>{"beep", "hum"}));
    EXPECT_EQ(b.beeps + b.hums, 0) << "registering builds nothing";

    const AudioClip* beep = bank.Get("beep");
    ASSERT_NE(beep, nullptr);
    EXPECT_EQ(b.beeps, 1);
    EXPECT_EQ(b.hums, 0);
    EXPECT_EQ(beep->name, "beep") << "a clip takes the name it was registered under";
    EXPECT_EQ(beep->samples, (std::vector<float>{0.5f, -0.5f}));
    EXPECT_FALSE(beep->loopable);

    // Later uses and other clips leave a built clip where it is.
    ASSERT_NE(bank.Get("hum"), nullptr);
    EXPECT_TRUE(bank.Get("hum")->loopable);
    EXPECT_EQ(bank.Get("beep"), beep);
    EXPECT_EQ(b.beeps, 1);
    EXPECT_EQ(b.hums, 1);
}

TEST(SoundBank, UnknownNamesGiveNullAndRegisteringAgainReplaces) {
    CountingBank b;
    EXPECT_EQ(b.bank.Get("no_such_sound"), nullptr);
    EXPECT_EQ(SoundBank().Get("beep"), nullptr);

    ASSERT_NE(b.bank.Get("beep"), nullptr);
    // Replacing drops the clip already built along with its recipe, so the next Get runs the new
    // one and the old counter stays at 1.
    b.bank.Register("beep", [] { return AudioClip{"", {1.0f}, false}; });
    ASSERT_NE(b.bank.Get("beep"), nullptr);
    EXPECT_EQ(b.bank.Get("beep")->samples, std::vector<float>{1.0f});
    EXPECT_EQ(b.beeps, 1);
    EXPECT_EQ(b.bank.names().size(), 2u);
}

TEST(SoundBank, BuildingAheadMakesEveryClipOnceWithTheSameSamples) {
    std::atomic<int> runs[3] = {0, 0, 0}; // outlives the bank and its thread
    auto recipe = [&runs](int i) {
        return [&runs, i] {
            ++runs[i];
            std::vector<float> samples(20000 * static_cast<std::size_t>(i + 1));
            for (std::size_t k = 0; k < samples.size(); ++k) {
                // The values depend on the recipe's number, so a mixed-up clip would show. For i =
                // 1 and k = 1 this is 7920 % 1000 / 1000 = 0.92.
                samples[k] = static_cast<float>((k * 7919 + static_cast<std::size_t>(i)) % 1000) / 1000.0f;
            }
            return AudioClip{"", samples, i == 1};
        };
    };
    SoundBank onFirstUse;
    for (int i = 0; i < 3; ++i) {
        onFirstUse.Register("s" + std::to_string(i), recipe(i));
    }
    std::vector<std::vector<float>> expected;
    for (int i = 0; i < 3; ++i) {
        expected.push_back(onFirstUse.Get("s" + std::to_string(i))->samples);
    }
    // Building the expected clips ran each recipe once, so the counts go back to zero before the
    // second bank is tested.
    for (auto& r : runs) {
        r = 0;
    }

    {
        SoundBank bank;
        bank.Register("s0", recipe(0));
        bank.BuildAhead(2);
        bank.Register("s1", recipe(1)); // registered after: built ahead too
        bank.Register("s2", recipe(2));
        // Asked for at once, racing the background: still made once, and whole.
        const AudioClip* s2 = bank.Get("s2");
        ASSERT_NE(s2, nullptr);
        EXPECT_EQ(s2->samples, expected[2]);
        EXPECT_EQ(s2->name, "s2");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // A counter rises when its recipe starts, not when the clip is ready. The loop therefore
        // proves only that work has begun, and the Get calls below must still deliver whole clips.
        while ((runs[0] == 0 || runs[1] == 0) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(runs[0].load(), 1) << "built without being asked for";
        EXPECT_EQ(runs[1].load(), 1);
        for (int i = 0; i < 3; ++i) {
            const AudioClip* clip = bank.Get("s" + std::to_string(i));
            ASSERT_NE(clip, nullptr);
            EXPECT_EQ(clip->samples, expected[static_cast<std::size_t>(i)]);
            EXPECT_EQ(clip->loopable, i == 1);
            EXPECT_EQ(runs[i].load(), 1) << i;
        }
        bank.Register("s3", recipe(0)); // a bank going away with work queued just stops
    }
}

} // namespace
