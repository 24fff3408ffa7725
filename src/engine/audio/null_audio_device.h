#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/audio/audio_device.h"
#include "engine/audio/mixer.h"

namespace engine {

/// Moves the mix on only when pumped, so tests and headless runs advance sound in step with game
/// time and get the same samples on every run. Nobody hears a headless run, so the samples of a
/// pump are rendered only if they are read (lastOutput, lastPeak), from the state the pump began
/// with: the same samples, and no mixing at all for a run that never looks.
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
    std::span<const float> lastOutput() const;
    /// Largest absolute sample of the last Pump/Render call.
    float lastPeak() const;
    std::int64_t framesRendered() const { return framesRendered_; }

private:
    Mixer& mixer_;
    Mixer::State before_; // at the start of the last Pump/Render
    int lastFrames_ = 0;
    mutable bool rendered_ = true;
    mutable std::vector<float> output_;
    double carry_ = 0.0;
    std::int64_t framesRendered_ = 0;
};

} // namespace engine
