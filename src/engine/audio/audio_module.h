#pragma once

#include <algorithm>
#include <memory>
#include <thread>

#include <sched.h>

#include "engine/audio/audio_device.h"
#include "engine/audio/mixer.h"
#include "engine/audio/sound_bank.h"
#include "engine/core/engine.h"

namespace engine {

/// The engine's sound: the mixer, the bank of clips the game registers and the output device. A
/// headless run uses the null device, advanced once a frame so playback keeps step with game time.
///
/// The bank builds its clips on spare cores while the first scene is built, so the first frames
/// find the music and the engine sound ready instead of synthesising them. Headless runs build on
/// first use only: nobody waits for their first frames, and the short runs of the test suites
/// would pay for every clip of the game to play two or three. A silent module, for a run with no
/// audio device at all (nobody hears it and nothing reads its mix), builds no clip whatever.
class AudioModule : public EngineModule {
public:
    explicit AudioModule(bool headless, bool silent = false)
        : device_(OpenAudioDevice(mixer_, headless || silent)) {
        // A window whose machine offered no output at all falls back to the null device, which
        // nothing reads there: as unheard as a silent run.
        const bool unheard = silent || (!headless && device_->name() == "null");
        bank_.SetSilent(unheard);
        if (!headless && !unheard) {
            const unsigned cores = UsableCores();
            bank_.BuildAhead(static_cast<int>(std::clamp(cores > 1 ? cores - 1 : 1u, 1u, 6u)));
        }
    }

    Mixer& mixer() { return mixer_; }
    SoundBank& bank() { return bank_; }
    const SoundBank& bank() const { return bank_; }
    AudioDevice& device() { return *device_; }

    void EndFrame(Engine& engine) override { device_->Pump(engine.clock().unscaledDeltaTime); }

private:
    /// The cores this process may run on: a run pinned to a few (taskset, a container's CPU set)
    /// has only those to spare, however many the machine has, and more builders than that would
    /// take turns with the first frames' drawing.
    static unsigned UsableCores() {
        cpu_set_t set;
        CPU_ZERO(&set);
        if (sched_getaffinity(0, sizeof set, &set) == 0) {
            return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
        }
        return std::max(1u, std::thread::hardware_concurrency());
    }

    Mixer mixer_;
    SoundBank bank_;
    std::unique_ptr<AudioDevice> device_;
};

} // namespace engine
