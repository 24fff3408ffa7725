#pragma once

#include <memory>
#include <string>

namespace engine {

class Mixer;

/// Where the mixed sound goes. The device pulls frames from a Mixer, which must outlive it.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    /// Short description for logs, e.g. "sdl (pulseaudio)" or "null".
    virtual std::string name() const = 0;
    /// Advances playback by `seconds` of wall or game time. Real devices advance on their own and
    /// ignore this; the null device renders exactly that much here.
    virtual void Pump(double seconds) = 0;
};

/// Opens the device the run should use: the null device when headless, otherwise SDL, falling back
/// to SDL's dummy driver and then to the null device. Never fails and never throws.
std::unique_ptr<AudioDevice> OpenAudioDevice(Mixer& mixer, bool headless);

} // namespace engine
