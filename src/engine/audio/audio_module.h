#pragma once

#include <memory>

#include "engine/audio/audio_device.h"
#include "engine/audio/mixer.h"
#include "engine/audio/sound_bank.h"
#include "engine/core/engine.h"

namespace engine {

/// The engine's sound: the mixer, the bank of clips the game registers and the output device. A
/// headless run uses the null device, advanced once a frame so playback keeps step with game time.
/// With a window the bank builds its clips in the background while the first scene is built; a
/// headless run builds only what it plays, on first use, and spends no second thread on sound.
class AudioModule : public EngineModule {
public:
    explicit AudioModule(bool headless) : device_(OpenAudioDevice(mixer_, headless)) {
        if (!headless) {
            bank_.BuildAhead();
        }
    }

    Mixer& mixer() { return mixer_; }
    SoundBank& bank() { return bank_; }
    const SoundBank& bank() const { return bank_; }
    AudioDevice& device() { return *device_; }

    void EndFrame(Engine& engine) override { device_->Pump(engine.clock().unscaledDeltaTime); }

private:
    Mixer mixer_;
    SoundBank bank_;
    std::unique_ptr<AudioDevice> device_;
};

} // namespace engine
