#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/audio_device.h"

namespace engine {

/// Plays the mix through SDL: float32 stereo at 44100 Hz, SDL's audio thread pulling Mixer::Mix.
class SdlAudioDevice final : public AudioDevice {
public:
    /// Starts the audio subsystem with the current driver choice and opens the default output.
    /// Returns null (and leaves the subsystem as it found it) when that fails; `error` gets SDL's
    /// reason.
    static std::unique_ptr<SdlAudioDevice> Open(Mixer& mixer, std::string* error);
    /// Closes the device, which waits for a callback in progress to return.
    ~SdlAudioDevice() override;

    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    std::string name() const override { return "sdl (" + driver_ + ")"; }
    void Pump(double) override {}

private:
    SdlAudioDevice(std::uint32_t device, std::string driver) : device_(device), driver_(std::move(driver)) {}

    std::uint32_t device_ = 0;
    std::string driver_;
};

} // namespace engine
