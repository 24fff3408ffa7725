#include "engine/audio/audio_device.h"

#include <SDL.h>

#include "engine/audio/mixer.h"
#include "engine/audio/null_audio_device.h"
#include "engine/audio/sdl_audio_device.h"
#include "engine/core/log.h"

namespace engine {

std::unique_ptr<AudioDevice> OpenAudioDevice(Mixer& mixer, bool headless) {
    auto log = Log("audio");
    if (headless) {
        return std::make_unique<NullAudioDevice>(mixer);
    }
    std::string error;
    if (auto device = SdlAudioDevice::Open(mixer, &error)) {
        log->info("audio output: {}", device->name());
        return device;
    }
    // Machines without a sound card have no default device at all. SDL's dummy driver still runs
    // the callback in real time, so the game behaves the same, only silently. It has to override
    // the environment, which would otherwise keep naming the driver that just failed.
    const std::string firstError = error;
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (auto device = SdlAudioDevice::Open(mixer, &error)) {
        log->warn("no sound output ({}); using {}", firstError, device->name());
        return device;
    }
    log->warn("no sound output ({}; dummy driver: {}); using the null device", firstError, error);
    return std::make_unique<NullAudioDevice>(mixer);
}

} // namespace engine
