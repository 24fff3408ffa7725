#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/audio/audio_device.h"

namespace engine {

/// Renders the mix only when pumped, so tests and headless runs advance sound in step with game
/// time and get the same samples on every run.
class NullAudioDevice final : public AudioDevice {
public:
    explicit NullAudioDevice(Mixer& mixer) : mixer_(mixer) {}

    std::string name() const override { return "null"; }
    /// Renders seconds * 44100 frames. Fractions of a frame carry over to the next call so that
    /// many small pumps add up to the same frame count as one big one.
    void Pump(double seconds) override;
    /// Renders exactly `frames` frames.
    void Render(int frames);

    /// Interleaved stereo output of the last Pump/Render call.
    std::span<const float> lastOutput() const { return output_; }
    /// Largest absolute sample of the last Pump/Render call.
    float lastPeak() const;
    std::int64_t framesRendered() const { return framesRendered_; }

private:
    Mixer& mixer_;
    std::vector<float> output_;
    double carry_ = 0.0;
    std::int64_t framesRendered_ = 0;
};

} // namespace engine
