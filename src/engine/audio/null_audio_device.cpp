#include "engine/audio/null_audio_device.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_clip.h"
#include "engine/audio/mixer.h"

namespace engine {

void NullAudioDevice::Pump(double seconds) {
    if (!(seconds > 0.0) || !std::isfinite(seconds)) {
        output_.clear();
        return;
    }
    const double wanted = seconds * kAudioSampleRate + carry_;
    const double whole = std::floor(wanted);
    carry_ = wanted - whole;
    Render(static_cast<int>(std::min(whole, 1.0e9)));
}

void NullAudioDevice::Render(int frames) {
    frames = std::max(frames, 0);
    output_.resize(2 * static_cast<std::size_t>(frames));
    mixer_.Mix(output_.data(), frames);
    framesRendered_ += frames;
}

float NullAudioDevice::lastPeak() const {
    float peak = 0.0f;
    for (float sample : output_) {
        peak = std::max(peak, std::abs(sample));
    }
    return peak;
}

} // namespace engine
