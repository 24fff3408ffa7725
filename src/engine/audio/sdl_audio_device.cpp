#include "engine/audio/sdl_audio_device.h"

#include <SDL.h>

#include "engine/audio/audio_clip.h"
#include "engine/audio/mixer.h"

namespace engine {

namespace {

void PullFromMixer(void* user, Uint8* stream, int length) {
    const int frames = length / static_cast<int>(2 * sizeof(float));
    static_cast<Mixer*>(user)->Mix(reinterpret_cast<float*>(stream), frames);
}

} // namespace

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(Mixer& mixer, std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error != nullptr) {
            *error = SDL_GetError();
        }
        return nullptr;
    }
    SDL_AudioSpec want{};
    want.freq = kAudioSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    // About 23 ms: short enough that a click answers the press, long enough not to starve
    // on a busy software renderer.
    want.samples = 1024;
    want.callback = PullFromMixer;
    want.userdata = &mixer;
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts to whatever the hardware takes, so Mix always sees our format.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        if (error != nullptr) {
            *error = SDL_GetError();
        }
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    std::unique_ptr<SdlAudioDevice> result(new SdlAudioDevice(device, driver != nullptr ? driver : "?"));
    SDL_PauseAudioDevice(device, 0);
    return result;
}

SdlAudioDevice::~SdlAudioDevice() {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

} // namespace engine
