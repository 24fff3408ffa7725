/*
 * Supplies noise, filters and buffer operations for making sounds sample by sample. The Biquad
 * factories turn a frequency and q into coefficients already divided by a0, so Process only
 * multiplies and adds. Process keeps the last two inputs and outputs between calls, so each
 * independent signal needs its own filter. The buffer functions change their vector in place, and
 * CrossfadeLoop also sets its length.
 */
#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_clip.h"

namespace engine::synth {

// Twelve notes up doubles the frequency: note 81 gives 440 * 2 = 880 Hz.
double NoteHz(double midiNote) {
    return 440.0 * std::pow(2.0, (midiNote - 69.0) / 12.0);
}

std::uint64_t Rng::Next() {
    // splitmix64: tiny, fast and good enough for noise.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double Rng::Unit() {
    // Keeps the top 53 bits, which a double holds exactly, and scales by 2^-53, so the largest
    // result stays just under 1.
    return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0);
}

namespace {

struct Coefficients {
    double cosW;
    double alpha;
};

Coefficients Prepare(double hz, double q) {
    // The clamp keeps w above 0 and below pi (the upper limit is 21609 Hz), where sin(w) is
    // positive. q is not clamped and must be above zero.
    const double w = kTwoPi * std::clamp(hz, 1.0, kAudioSampleRate * 0.49) / kAudioSampleRate;
    return {std::cos(w), std::sin(w) / (2.0 * q)};
}

} // namespace

Biquad Biquad::LowPass(double hz, double q) {
    const auto [c, alpha] = Prepare(hz, q);
    const double a0 = 1.0 + alpha;
    Biquad f;
    f.b0_ = (1.0 - c) / 2.0 / a0;
    f.b1_ = (1.0 - c) / a0;
    f.b2_ = f.b0_;
    f.a1_ = -2.0 * c / a0;
    f.a2_ = (1.0 - alpha) / a0;
    return f;
}

Biquad Biquad::HighPass(double hz, double q) {
    const auto [c, alpha] = Prepare(hz, q);
    const double a0 = 1.0 + alpha;
    Biquad f;
    f.b0_ = (1.0 + c) / 2.0 / a0;
    f.b1_ = -(1.0 + c) / a0;
    f.b2_ = f.b0_;
    f.a1_ = -2.0 * c / a0;
    f.a2_ = (1.0 - alpha) / a0;
    return f;
}

Biquad Biquad::BandPass(double hz, double q) {
    const auto [c, alpha] = Prepare(hz, q);
    const double a0 = 1.0 + alpha;
    Biquad f;
    f.b0_ = alpha / a0;
    f.b1_ = 0.0;
    f.b2_ = -alpha / a0;
    f.a1_ = -2.0 * c / a0;
    f.a2_ = (1.0 - alpha) / a0;
    return f;
}

float Biquad::Process(float x) {
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return static_cast<float>(y);
}

void CrossfadeLoop(std::vector<float>& buffer, int loopLength) {
    const auto length = static_cast<std::size_t>(std::max(loopLength, 1));
    if (buffer.size() <= length) {
        buffer.resize(length);
        return;
    }
    // With 1200 samples and a loop of 1000, the first 200 blend with samples 1000 to 1199. An
    // overhang longer than the loop is used only up to one loop length.
    const std::size_t fade = std::min(buffer.size() - length, length);
    for (std::size_t i = 0; i < fade; ++i) {
        // The half-sample offset centres the steps, so t never reaches 0 or 1; the squares of the
        // two gains add up to 1 throughout.
        const double t = (static_cast<double>(i) + 0.5) / static_cast<double>(fade);
        const double in = std::sin(t * kTwoPi / 4.0);
        const double out = std::cos(t * kTwoPi / 4.0);
        buffer[i] = static_cast<float>(buffer[i] * in + buffer[length + i] * out);
    }
    buffer.resize(length);
}

void AddWrapped(std::vector<float>& target, const std::vector<float>& source, std::size_t offset,
                float gain) {
    if (target.empty()) {
        return;
    }
    // Both the offset and the source may exceed the target: five samples at offset 6 into a target
    // of four land on 2, 3, 0, 1, 2.
    std::size_t at = offset % target.size();
    for (float sample : source) {
        target[at] += sample * gain;
        if (++at == target.size()) {
            at = 0;
        }
    }
}

void NormalisePeak(std::vector<float>& samples, float peak) {
    float largest = 0.0f;
    for (float s : samples) {
        largest = std::max(largest, std::abs(s));
    }
    // An empty or silent buffer would otherwise divide by zero below.
    if (largest <= 0.0f) {
        return;
    }
    const float scale = peak / largest;
    for (float& s : samples) {
        s *= scale;
    }
}

void FadeOutTail(std::vector<float>& samples, int frames) {
    const std::size_t n = std::min(samples.size(), static_cast<std::size_t>(std::max(frames, 0)));
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t at = samples.size() - n + i;
        // For n = 4 the gains are 0.75, 0.5, 0.25 and 0, so the final sample is exactly zero.
        samples[at] *= static_cast<float>(n - i - 1) / static_cast<float>(n);
    }
}

} // namespace engine::synth
