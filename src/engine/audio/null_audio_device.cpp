/*
 * Each pump snapshots the mixer's state and moves the mixer on without producing samples; the
 * first read afterwards renders from that snapshot and keeps the buffer until the next pump.
 */
#include "engine/audio/null_audio_device.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_clip.h"
#include "engine/audio/mixer.h"

namespace engine {

void NullAudioDevice::Pump(double seconds) {
    // The negated test also catches NaN. The carried fraction is kept, and the empty buffer counts
    // as already rendered.
    if (!(seconds > 0.0) || !std::isfinite(seconds)) {
        output_.clear();
        lastFrames_ = 0;
        rendered_ = true;
        return;
    }
    // At 44100 Hz, pumps of 0.00001 s want 0.441 frames each: two render nothing, the third
    // reaches 1.323, renders one and carries 0.323.
    const double wanted = seconds * kAudioSampleRate + carry_;
    const double whole = std::floor(wanted);
    carry_ = wanted - whole;
    Render(static_cast<int>(std::min(whole, 1.0e9)));
}

void NullAudioDevice::Render(int frames) {
    frames = std::max(frames, 0);
    mixer_.SaveState(before_);
    mixer_.Advance(frames);
    lastFrames_ = frames;
    rendered_ = false;
    framesRendered_ += frames;
}

std::span<const float> NullAudioDevice::lastOutput() const {
    if (!rendered_) {
        rendered_ = true;
        output_.resize(2 * static_cast<std::size_t>(lastFrames_));
        Mixer::MixFrom(before_, output_.data(), lastFrames_);
    }
    return output_;
}

float NullAudioDevice::lastPeak() const {
    lastOutput();
    float peak = 0.0f;
    for (float sample : output_) {
        peak = std::max(peak, std::abs(sample));
    }
    return peak;
}

} // namespace engine
