#include <string>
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
    b.bank.Register("beep", [] { return AudioClip{"", {1.0f}, false}; });
    ASSERT_NE(b.bank.Get("beep"), nullptr);
    EXPECT_EQ(b.bank.Get("beep")->samples, std::vector<float>{1.0f});
    EXPECT_EQ(b.beeps, 1);
    EXPECT_EQ(b.bank.names().size(), 2u);
}

} // namespace
