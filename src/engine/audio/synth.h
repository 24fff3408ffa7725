#pragma once

#include <cstdint>
#include <vector>

// Small building blocks for sounds synthesised in code. Everything here is deterministic:
// the same calls give the same samples on every machine and every run.
namespace engine::synth {

inline constexpr double kTwoPi = 6.283185307179586;

/// Frequency of a MIDI note number (69 = A4 = 440 Hz).
double NoteHz(double midiNote);

/// Our own generator rather than <random>'s distributions, whose output is left to the library.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next();
    /// Uniform in [0, 1).
    double Unit();
    /// Uniform in [-1, 1).
    double Signed() { return 2.0 * Unit() - 1.0; }
    double Range(double low, double high) { return low + (high - low) * Unit(); }

private:
    std::uint64_t state_;
};

/// Second-order filter (RBJ cookbook forms) run sample by sample.
class Biquad {
public:
    static Biquad LowPass(double hz, double q);
    static Biquad HighPass(double hz, double q);
    /// Band-pass with 0 dB gain at the centre.
    static Biquad BandPass(double hz, double q);

    float Process(float x);

private:
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

/// Turns a buffer of loopLength + fade samples into a loop of loopLength samples whose end runs
/// into its start: the first `fade` samples are blended (equal power, for uncorrelated material
/// such as noise) with the overhang past the loop end.
void CrossfadeLoop(std::vector<float>& buffer, int loopLength);

/// Adds `source` into `target` starting at `offset`, wrapping past the end back to the start, so
/// that tails of notes near the loop end sound at its beginning as they would on a repeat.
void AddWrapped(std::vector<float>& target, const std::vector<float>& source, std::size_t offset,
                float gain = 1.0f);

/// Scales so the largest absolute sample is `peak` (silence stays silent).
void NormalisePeak(std::vector<float>& samples, float peak);

/// Fades the last `frames` samples to zero, so a one-shot never stops on a step.
void FadeOutTail(std::vector<float>& samples, int frames);

} // namespace engine::synth
