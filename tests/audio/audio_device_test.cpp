#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "engine/audio/audio_device.h"
#include "engine/audio/mixer.h"
#include "engine/audio/null_audio_device.h"

namespace {

using engine::AudioClip;
using engine::Mixer;

TEST(NullAudioDeviceTest, ManySmallPumpsRenderAsMuchAsOneBigOne) {
    Mixer mixer;
    engine::NullAudioDevice device(mixer);
    for (int i = 0; i < 1000; ++i) {
        device.Pump(0.001); // 44.1 frames each
    }
    EXPECT_NEAR(static_cast<double>(device.framesRendered()), 44100.0, 1.0);
    for (int i = 0; i < 60; ++i) {
        device.Pump(1.0 / 60.0);
    }
    EXPECT_NEAR(static_cast<double>(device.framesRendered()), 88200.0, 1.0);
}

TEST(AudioDeviceTest, HeadlessRunsGetTheNullDevice) {
    Mixer mixer;
    const auto device = engine::OpenAudioDevice(mixer, true);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->name(), "null");
}

// On this machine there is usually no sound card; opening must still give a working device, and
// when it is SDL's, its own thread must be pulling the mix.
TEST(AudioDeviceTest, OpeningARealDeviceNeverFailsAndPlaysThrough) {
    Mixer mixer;
    const AudioClip blip{"blip", std::vector<float>(2205, 0.1f), false}; // 50 ms
    const auto device = engine::OpenAudioDevice(mixer, false);
    ASSERT_NE(device, nullptr);
    const auto id = mixer.Play(blip);
    if (device->name() == "null") {
        device->Pump(0.06);
    } else {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (mixer.IsPlaying(id) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    EXPECT_FALSE(mixer.IsPlaying(id)) << device->name();
}

} // namespace
