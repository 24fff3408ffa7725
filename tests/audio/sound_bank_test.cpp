/*
 * Checks a bank of sound clips that runs a clip's recipe when the clip is first needed, and the
 * ways around that cost: building ahead in the background, reading kept clips from a cache
 * directory, and a silent mode that runs no recipe. The recipes bump counters, which is how a test
 * tells a fresh build from a clip reused or read back. Samples are compared exactly, against
 * literals or an earlier build.
 */
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/clip_cache.h"
#include "engine/audio/sound_bank.h"

namespace {

using engine::AudioClip;
using engine::SoundBank;

// A bank whose recipes count how often they run.
struct CountingBank {
    SoundBank bank;
    int beeps = 0;
    int hums = 0;

    // The recipes capture this, so a CountingBank must stay where it was made: the recipes of a
    // copy would still count into the original.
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
    // Registered as hum, then beep, but expected in alphabetical order.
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
    // This recipe leaves b.beeps alone, so the count still being 1 below shows that the old recipe
    // did not run again. The pointer from the earlier Get is not kept, as the clip behind it is
    // being replaced.
    b.bank.Register("beep", [] { return AudioClip{"", {1.0f}, false}; });
    ASSERT_NE(b.bank.Get("beep"), nullptr);
    EXPECT_EQ(b.bank.Get("beep")->samples, std::vector<float>{1.0f});
    EXPECT_EQ(b.beeps, 1);
    EXPECT_EQ(b.bank.names().size(), 2u);
}

TEST(SoundBank, BuildingAheadMakesEveryClipOnceWithTheSameSamples) {
    std::atomic<int> runs[3] = {0, 0, 0}; // outlives the bank and its thread
    auto recipe = [&runs](int i) {
        // i is captured by value because it is a parameter of the outer lambda and is gone by the
        // time the recipe runs.
        return [&runs, i] {
            ++runs[i];
            // The clips are 20000, 40000 and 60000 samples long, so one delivered in place of
            // another shows at once.
            std::vector<float> samples(20000 * static_cast<std::size_t>(i + 1));
            for (std::size_t k = 0; k < samples.size(); ++k) {
                // A pattern that depends on both position and clip: for k = 1 and i = 2 it is 7921
                // % 1000 = 921, giving 0.921.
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
    // Making the expected samples ran each recipe once. The counts start again from zero so that
    // they belong to the bank under test alone.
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
        // s2 has been asked for already, so only s0 and s1 must turn up by themselves. A counter
        // rises when its recipe starts, not when the clip is finished; the Get calls below may
        // therefore meet a clip still being made, and must deliver it whole without a second run.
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
        // Shares the recipe and counter of s0, so it has to come after the counts are checked.
        bank.Register("s3", recipe(0)); // a bank going away with work queued just stops
    }
}

// A directory of its own under the system's temporary one, gone with the object.
struct ScratchDir {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("sound_cache_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Removes what an earlier run may have left under the same name. The directory itself is not
    // created here, so a test can see whether the bank makes one.
    ScratchDir() { std::filesystem::remove_all(path); }
    ~ScratchDir() { std::filesystem::remove_all(path); }
};

TEST(SoundBank, KeptClipsAreReadBackUntilTheirRecipeChanges) {
    ScratchDir cache;
    int runs = 0;
    auto hum = [&runs] {
        ++runs;
        std::vector<float> samples(5000);
        for (std::size_t i = 0; i < samples.size(); ++i) {
            samples[i] = static_cast<float>(i % 97) / 97.0f - 0.5f;
        }
        return AudioClip{"", samples, true};
    };
    // Each call stands for a fresh start of the game: the new bank holds no clips, and only the
    // cache directory carries anything over from the bank before.
    auto bankWith = [&](const std::string& fingerprint) {
        auto bank = std::make_unique<SoundBank>();
        bank->SetCacheDirectory(cache.path);
        bank->Register("hum", hum, fingerprint);
        bank->Register("unkept", [] { return AudioClip{"", {0.5f}, false}; });
        return bank;
    };

    std::vector<float> first;
    {
        auto bank = bankWith("recipe 1");
        ASSERT_NE(bank->Get("hum"), nullptr);
        first = bank->Get("hum")->samples;
        ASSERT_NE(bank->Get("unkept"), nullptr);
        // hum was asked for twice but made once, so the two are hum and unkept.
        EXPECT_EQ(bank->clipsSynthesised(), 2);
        EXPECT_EQ(bank->clipsFromCache(), 0);
    }
    EXPECT_EQ(runs, 1);
    // Only the clip with a fingerprint was kept.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(cache.path), {}), 1);

    {
        auto bank = bankWith("recipe 1");
        const AudioClip* clip = bank->Get("hum");
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(runs, 1) << "the next start reads the kept clip";
        EXPECT_EQ(bank->clipsFromCache(), 1);
        EXPECT_EQ(clip->samples, first);
        EXPECT_TRUE(clip->loopable);
        EXPECT_EQ(clip->name, "hum");
    }
    {
        auto bank = bankWith("recipe 2");
        ASSERT_NE(bank->Get("hum"), nullptr);
        EXPECT_EQ(runs, 2) << "a changed recipe is made again, not read";
    }

    // A kept file cut short (a full disk, a crash while writing elsewhere) or holding junk is
    // never played: the clip is made again and the file made whole.
    const auto path = engine::clip_cache::PathFor(cache.path, "hum", "recipe 1");
    ASSERT_TRUE(std::filesystem::exists(path));
    // Both sizes are worked out before the first cut. One drops the last 4 bytes, the size of one
    // float; the other leaves just 10 bytes of the file that the first pass made whole again.
    for (const std::uintmax_t size : {std::filesystem::file_size(path) - 4, std::uintmax_t{10}}) {
        std::filesystem::resize_file(path, size);
        auto bank = bankWith("recipe 1");
        const int before = runs;
        ASSERT_NE(bank->Get("hum"), nullptr);
        EXPECT_EQ(runs, before + 1) << size;
        EXPECT_EQ(bank->Get("hum")->samples, first);
    }
    // Reading the file directly shows that the last rebuild also rewrote it, and did not merely
    // answer from memory.
    EXPECT_TRUE(engine::clip_cache::Read(path).has_value());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "not a clip at all";
    EXPECT_FALSE(engine::clip_cache::Read(path).has_value());
}

TEST(SoundBank, AnUnwritableCacheOnlyCostsTheRebuild) {
    ScratchDir scratch;
    std::filesystem::create_directories(scratch.path);
    // A regular file where the directory should be blocks writing even for root, whom permission
    // bits would not stop.
    const auto blocked = scratch.path / "a file, not a directory";
    std::ofstream(blocked) << "x";
    CountingBank b;
    b.bank.SetCacheDirectory(blocked);
    // Registered again with a fingerprint, because a clip without one is not kept and the blocked
    // cache would not come into play.
    b.bank.Register(
        "beep",
        [] {
            return AudioClip{"", {0.5f, -0.5f}, false};
        },
        "fingerprint");
    ASSERT_NE(b.bank.Get("beep"), nullptr);
    EXPECT_EQ(b.bank.Get("beep")->samples, (std::vector<float>{0.5f, -0.5f}));
}

TEST(SoundBank, ASilentBankRunsNoRecipeAndItsClipsPlayUntilStopped) {
    ScratchDir cache;
    CountingBank b;
    b.bank.SetCacheDirectory(cache.path);
    b.bank.SetSilent(true);
    for (const char* name : {"hum", "beep"}) {
        const AudioClip* clip = b.bank.Get(name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_EQ(clip->name, name);
        EXPECT_FALSE(clip->samples.empty()) << "a mixer plays it";
        // This holds for beep too, although its recipe says false: the recipe does not run, so its
        // flag has no effect.
        EXPECT_TRUE(clip->loopable) << "so it sounds until stopped, as a loop of the game does";
        EXPECT_EQ(clip->samples, std::vector<float>(clip->samples.size(), 0.0f));
    }
    EXPECT_EQ(b.bank.Get("no_such_sound"), nullptr);
    EXPECT_EQ(b.beeps + b.hums, 0);
    EXPECT_EQ(b.bank.clipsSynthesised(), 0);
    EXPECT_FALSE(std::filesystem::exists(cache.path)) << "nothing kept either";
}

} // namespace
