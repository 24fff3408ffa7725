#include "frontend/game_sounds.h"

#include <algorithm>
#include <cmath>
#include <complex>

#include "engine/audio/sound_bank.h"
#include "engine/audio/synth.h"
#include "sound_recipes_digest.h"

namespace {

using engine::AudioClip;
namespace synth = engine::synth;
using synth::kTwoPi;
using synth::Rng;

constexpr double kRate = engine::kAudioSampleRate;

std::size_t Frames(double seconds) {
    return static_cast<std::size_t>(std::lround(seconds * kRate));
}
double Time(std::size_t frame) {
    return static_cast<double>(frame) / kRate;
}

AudioClip Finish(std::string name, std::vector<float> samples, bool loopable, float peak) {
    synth::NormalisePeak(samples, peak);
    if (!loopable) {
        synth::FadeOutTail(samples, static_cast<int>(Frames(0.003)));
    }
    return AudioClip{std::move(name), std::move(samples), loopable};
}

// White noise of `frames` samples passed through a filter chain; used for hiss, rumble and hats.
std::vector<float> Noise(Rng& rng, std::size_t frames, synth::Biquad filter) {
    std::vector<float> out(frames);
    for (float& s : out) {
        s = filter.Process(static_cast<float>(rng.Signed()));
    }
    return out;
}

// ---- UI clicks -------------------------------------------------------------------------------

void AddTick(std::vector<float>& out, Rng& rng, std::size_t start, double toneHz, double decay, float gain) {
    for (std::size_t i = start; i < out.size(); ++i) {
        const double t = Time(i - start);
        const double attack = std::min(1.0, t / 0.0003);
        const double body = std::sin(kTwoPi * toneHz * t) + 0.35 * std::sin(kTwoPi * toneHz * 2.7 * t);
        const double snap = rng.Signed() * std::exp(-t / 0.0008) * 0.6;
        out[i] += gain * static_cast<float>(attack * std::exp(-t / decay) * body + snap);
    }
}

AudioClip MakeClick1() {
    Rng rng(101);
    std::vector<float> out(Frames(0.04));
    AddTick(out, rng, 0, 2000.0, 0.005, 1.0f);
    return Finish("click1", std::move(out), false, 0.7f);
}

// A softer double tick, so "back" sounds different from "forward".
AudioClip MakeClick2() {
    Rng rng(102);
    std::vector<float> out(Frames(0.06));
    AddTick(out, rng, 0, 1300.0, 0.007, 1.0f);
    AddTick(out, rng, Frames(0.018), 900.0, 0.008, 0.55f);
    return Finish("click2", std::move(out), false, 0.7f);
}

// ---- Horn ------------------------------------------------------------------------------------

// Three reeds sounding a minor triad, as air horns do. The loop is one second long and every
// frequency (tones, vibrato, tremolo) is a whole number of hertz, so each one completes whole
// cycles inside the loop and the end meets the start exactly.
AudioClip MakeHorn() {
    const std::size_t loop = Frames(1.0);
    std::vector<float> out(loop);
    struct Reed {
        double hz;
        double gain;
        double startCycle; // fraction of a period
    };
    // Each reed starts at a different point of its cycle: in step, their steep edges would all fall
    // on the loop's first sample and every repeat would start with a snap.
    const Reed reeds[] = {{277.0, 1.0, 0.37}, {330.0, 0.9, 0.61}, {415.0, 0.75, 0.83}};
    constexpr double kVibratoHz = 5.0;
    constexpr double kVibratoDepth = 0.004;
    // Falling as 1/h^1.1, with the 2nd and 3rd lifted for a brassier tone.
    double harmonicLevel[32] = {};
    for (int h = 1; h < 32; ++h) {
        harmonicLevel[h] = 1.0 / std::pow(h, 1.1) * (h == 2 || h == 3 ? 1.4 : 1.0);
    }
    // Every harmonic of a reed is h times the reed's own phase (the vibrato included), so one sine
    // and cosine per sample give all of them through sin((h+1)x) = 2 cos x sin(hx) - sin((h-1)x).
    for (std::size_t i = 0; i < loop; ++i) {
        const double t = Time(i);
        const double vibrato = std::sin(kTwoPi * kVibratoHz * t);
        double sum = 0.0;
        for (const Reed& reed : reeds) {
            const double phase =
                kTwoPi * (reed.hz * t + reed.startCycle) + kVibratoDepth * reed.hz / kVibratoHz * vibrato;
            const double twoCos = 2.0 * std::cos(phase);
            double previous = 0.0;
            double current = std::sin(phase);
            for (int h = 1; h < 32 && h * reed.hz < 7000.0; ++h) {
                sum += reed.gain * harmonicLevel[h] * current;
                const double next = twoCos * current - previous;
                previous = current;
                current = next;
            }
        }
        out[i] = static_cast<float>(sum);
    }
    // Breath noise is not periodic, so it gets a crossfaded join of its own.
    Rng rng(201);
    std::vector<float> air = Noise(rng, loop + Frames(0.1), synth::Biquad::BandPass(1800.0, 0.8));
    synth::CrossfadeLoop(air, static_cast<int>(loop));
    for (std::size_t i = 0; i < loop; ++i) {
        const double tremolo = 1.0 + 0.05 * std::sin(kTwoPi * 7.0 * Time(i));
        out[i] = static_cast<float>(std::tanh(0.35 * out[i] * tremolo) + 0.04 * air[i]);
    }
    return Finish("horn", std::move(out), true, 0.8f);
}

// ---- Brake -----------------------------------------------------------------------------------

AudioClip MakeBrake() {
    const std::size_t loop = Frames(1.0);
    std::vector<float> out(loop);
    struct Partial {
        double hz;
        double gain;
    };
    // Whole hertz again, with whole-hertz wobbles, so the squeal is periodic over the loop.
    const Partial partials[] = {{2650.0, 1.0}, {3310.0, 0.5}, {5300.0, 0.2}};
    for (const Partial& p : partials) {
        const double slow = 0.006 * p.hz / 3.0;
        const double fast = 0.002 * p.hz / 11.0;
        for (std::size_t i = 0; i < loop; ++i) {
            const double t = Time(i);
            const double phase =
                kTwoPi * p.hz * t + slow * std::sin(kTwoPi * 3.0 * t) + fast * std::sin(kTwoPi * 11.0 * t);
            const double level = 0.65 + 0.25 * std::sin(kTwoPi * 2.0 * t) + 0.1 * std::sin(kTwoPi * 9.0 * t);
            out[i] += static_cast<float>(p.gain * level * std::sin(phase));
        }
    }
    Rng rng(301);
    std::vector<float> hiss = Noise(rng, loop + Frames(0.1), synth::Biquad::HighPass(3000.0, 0.7));
    synth::CrossfadeLoop(hiss, static_cast<int>(loop));
    for (std::size_t i = 0; i < loop; ++i) {
        out[i] += 0.35f * hiss[i];
    }
    return Finish("brake", std::move(out), true, 0.7f);
}

// ---- Diesel engine bands ---------------------------------------------------------------------

struct EngineBand {
    const char* name;
    int crankHz;        // whole hertz: one second holds whole crank turns
    double resonanceHz; // body of each combustion knock
    double knockDecay;  // seconds
    double whine;       // turbo whine level
    double rattleHz;    // top of the mechanical rattle
    std::uint64_t seed;
};

constexpr EngineBand kEngineBands[] = {
    // Idle is built at five times its sound (kEngineIdlePitch): 18 Hz crank, 110 Hz knocks.
    {"engine_idle", 90, 550.0, 0.0024, 0.0, 6000.0, 501},
    {"engine_slow", 25, 140.0, 0.010, 0.0, 1200.0, 502},
    {"engine_fast", 35, 180.0, 0.008, 0.03, 1200.0, 503},
};

// Two firings per crank turn, each a short resonant knock. The loop is one second, a whole number
// of firing periods (44100 / (2 * crankHz) samples each, a whole number too), and knocks near the
// end wrap round to the start, so the loop repeats exactly as the engine would. Each firing in the
// loop gets its own small variation in strength and tone: that is what makes it sound mechanical
// rather than like a buzzer, and it repeats with the loop.
AudioClip MakeEngine(const EngineBand& band) {
    const std::size_t loop = Frames(1.0);
    const int firingHz = 2 * band.crankHz;
    const std::size_t period = loop / static_cast<std::size_t>(firingHz);
    std::vector<float> out(loop);
    Rng rng(band.seed);

    std::vector<float> knock(std::min(loop, Frames(band.knockDecay * 6.0)));
    for (int k = 0; k < firingHz; ++k) {
        const double strength = (k % 2 == 0 ? 1.0 : 0.82) * (1.0 + 0.15 * rng.Signed());
        const double hz = band.resonanceHz * (1.0 + 0.04 * rng.Signed());
        for (std::size_t i = 0; i < knock.size(); ++i) {
            const double t = Time(i);
            const double attack = 1.0 - std::exp(-t / 0.0008);
            const double overtone =
                0.5 * std::sin(kTwoPi * 2.3 * hz * t) * std::exp(-t / (band.knockDecay * 0.4));
            knock[i] = static_cast<float>(strength * attack * std::exp(-t / band.knockDecay) *
                                          (std::sin(kTwoPi * hz * t) + overtone));
        }
        // Half a period late, so the loop's join falls between knocks rather than on one.
        synth::AddWrapped(out, knock, static_cast<std::size_t>(k) * period + period / 2);
    }

    std::vector<float> rattle = Noise(rng, loop + Frames(0.1), synth::Biquad::LowPass(band.rattleHz, 0.7));
    synth::CrossfadeLoop(rattle, static_cast<int>(loop));
    for (std::size_t i = 0; i < loop; ++i) {
        const double t = Time(i);
        const double hum = 0.4 * std::sin(kTwoPi * band.crankHz * t) + 0.3 * std::sin(kTwoPi * firingHz * t);
        const double pulse = 0.6 + 0.4 * std::cos(kTwoPi * firingHz * t);
        const double whine = band.whine * std::sin(kTwoPi * 1870.0 * t);
        out[i] = static_cast<float>(std::tanh(out[i] + hum + 0.25 * pulse * rattle[i] + whine));
    }
    return Finish(band.name, std::move(out), true, 0.8f);
}

// ---- Station crowd ---------------------------------------------------------------------------

// Voices too far away to understand: each is a buzzing source shaped by two formants that change
// every syllable, with pauses between words. The overlap past the loop end is crossfaded in.
AudioClip MakeCrowd() {
    const std::size_t loop = Frames(4.0);
    const std::size_t total = loop + Frames(0.25);
    std::vector<float> out(total);
    Rng rng(401);
    constexpr int kVoices = 14;
    for (int v = 0; v < kVoices; ++v) {
        const double pitch = rng.Range(95.0, 230.0);
        const double gain = rng.Range(0.3, 1.0);
        std::size_t at = Frames(rng.Range(0.0, 0.4));
        double phase = rng.Unit();
        while (at < total) {
            const std::size_t length = Frames(rng.Range(0.08, 0.3));
            auto formant1 = synth::Biquad::BandPass(rng.Range(300.0, 800.0), 5.0);
            auto formant2 = synth::Biquad::BandPass(rng.Range(900.0, 2300.0), 6.0);
            const double glide = rng.Range(-0.08, 0.08);
            for (std::size_t i = 0; i < length && at + i < total; ++i) {
                const double u = static_cast<double>(i) / static_cast<double>(length);
                phase += pitch * (1.0 + glide * u) / kRate;
                phase -= std::floor(phase);
                const auto source = static_cast<float>(0.8 * (2.0 * phase - 1.0) + 0.2 * rng.Signed());
                const double window = std::sin(u * kTwoPi / 2.0);
                const float voiced = formant1.Process(source) + 0.6f * formant2.Process(source);
                out[at + i] += static_cast<float>(gain * window * window) * voiced;
            }
            at += length + Frames(rng.Unit() < 0.15 ? rng.Range(0.3, 1.0) : rng.Range(0.02, 0.25));
        }
    }
    auto distance = synth::Biquad::LowPass(2500.0, 0.7);
    auto rumble = synth::Biquad::LowPass(300.0, 0.7);
    for (float& s : out) {
        s = distance.Process(s) + 0.3f * rumble.Process(static_cast<float>(rng.Signed()));
    }
    synth::CrossfadeLoop(out, static_cast<int>(loop));
    return Finish("crowd", std::move(out), true, 0.6f);
}

// ---- Jingles ---------------------------------------------------------------------------------

struct Note {
    double start; // seconds
    double midi;
    double length; // seconds
    double gain;
};

// Bright, slightly hollow tone with a bell-like decay.
void AddChime(std::vector<float>& out, const Note& note) {
    const double hz = synth::NoteHz(note.midi);
    const std::size_t begin = Frames(note.start);
    const std::size_t frames = Frames(note.length);
    for (std::size_t i = 0; i < frames && begin + i < out.size(); ++i) {
        const double t = Time(i);
        const double attack = std::min(1.0, t / 0.005);
        const double release = std::min(1.0, (note.length - t) / 0.03);
        const double env = attack * release * std::exp(-t / (note.length * 0.5));
        const double w = kTwoPi * hz * t;
        const double tone =
            std::sin(w) + 0.2 * std::sin(2 * w) + 0.3 * std::sin(3 * w) + 0.12 * std::sin(5 * w);
        out[begin + i] += static_cast<float>(note.gain * env * tone);
    }
}

AudioClip MakeLevelComplete() {
    std::vector<float> out(Frames(1.4));
    const Note notes[] = {{0.00, 72, 0.15, 1.0},  {0.12, 76, 0.15, 1.0}, {0.24, 79, 0.15, 1.0},
                          {0.36, 84, 1.00, 1.0},  {0.36, 72, 1.00, 0.5}, {0.36, 76, 1.00, 0.45},
                          {0.36, 79, 1.00, 0.45}, {0.36, 96, 0.25, 0.3}};
    for (const Note& n : notes) {
        AddChime(out, n);
    }
    return Finish("level_complete", std::move(out), false, 0.8f);
}

// A falling "wah-wah" on a reedy, dull tone; the last note wobbles as it gives up.
AudioClip MakeLevelFailed() {
    std::vector<float> out(Frames(2.1));
    const Note notes[] = {
        {0.00, 64, 0.32, 1.0}, {0.34, 63, 0.32, 1.0}, {0.68, 62, 0.32, 1.0}, {1.02, 61, 1.0, 1.0}};
    for (const Note& n : notes) {
        const bool last = n.length > 0.5;
        const double hz = synth::NoteHz(n.midi);
        const std::size_t begin = Frames(n.start);
        const std::size_t frames = Frames(n.length);
        auto dull = synth::Biquad::LowPass(1500.0, 0.9);
        double phase = 0.0;
        for (std::size_t i = 0; i < frames && begin + i < out.size(); ++i) {
            const double t = Time(i);
            const double vibrato =
                last ? 1.0 + 0.02 * std::sin(kTwoPi * 5.5 * t) * std::min(1.0, t / 0.2) : 1.0;
            phase += hz * vibrato / kRate;
            phase -= std::floor(phase);
            double saw = 0.0;
            for (int h = 1; h <= 8; ++h) {
                saw += std::sin(kTwoPi * h * phase) / h;
            }
            const double attack = std::min(1.0, t / 0.02);
            const double release = std::min(1.0, (n.length - t) / 0.06);
            const double swell = 0.7 + 0.3 * std::sin(std::min(1.0, t / n.length) * kTwoPi / 2.0);
            out[begin + i] +=
                static_cast<float>(n.gain * attack * release * swell) * dull.Process(static_cast<float>(saw));
        }
    }
    return Finish("level_failed", std::move(out), false, 0.8f);
}

// ---- Crash -----------------------------------------------------------------------------------

// A low thump, a burst of crunching noise and a heap of clanging metal, with two smaller impacts
// from whatever falls after.
AudioClip MakeCrash() {
    const std::size_t frames = Frames(1.8);
    std::vector<float> out(frames);
    Rng rng(601);
    auto crunch = synth::Biquad::LowPass(3000.0, 0.7);
    auto crackle = synth::Biquad::HighPass(2500.0, 0.7);
    double thumpPhase = 0.0;
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = Time(i);
        thumpPhase += (35.0 + 35.0 * std::exp(-t / 0.1)) / kRate;
        const double thump = std::sin(kTwoPi * thumpPhase) * std::exp(-t / 0.18);
        const double noise = crunch.Process(static_cast<float>(rng.Signed())) * std::exp(-t / 0.25) +
                             crackle.Process(static_cast<float>(rng.Signed())) * std::exp(-t / 0.08);
        out[i] = static_cast<float>(1.2 * thump + 1.4 * noise);
    }
    const double impacts[][2] = {{0.0, 1.0}, {0.22, 0.5}, {0.5, 0.3}};
    for (const auto& impact : impacts) {
        const std::size_t begin = Frames(impact[0]);
        for (int p = 0; p < 14; ++p) {
            const double hz = rng.Range(180.0, 3200.0);
            const double decay = rng.Range(0.15, 0.9);
            const double amp = impact[1] * 0.5 / (1.0 + hz / 800.0);
            // A decaying sinusoid is a point turning and shrinking by the same step every sample.
            const std::complex<double> step =
                std::polar(std::exp(-1.0 / (decay * kRate)), kTwoPi * hz / kRate);
            std::complex<double> partial = amp;
            for (std::size_t i = begin; i < frames; ++i) {
                out[i] += static_cast<float>(partial.imag());
                partial *= step;
            }
        }
    }
    for (float& s : out) {
        s = std::tanh(s);
    }
    synth::FadeOutTail(out, static_cast<int>(Frames(0.05)));
    return Finish("crash", std::move(out), false, 0.9f);
}

// ---- Music -----------------------------------------------------------------------------------

// Four bars at 120 beats a minute (C, Am, F, G): bass, pad, a plucked figure, kick and hats.
// Everything is written with wrap-around, so notes ringing past the last bar sound over the first
// one exactly as they would when the loop repeats.
AudioClip MakeMusic() {
    constexpr double kBeat = 0.5;
    constexpr double kBar = 4 * kBeat;
    const std::size_t loop = Frames(4 * kBar);
    std::vector<float> out(loop);
    Rng rng(701);

    struct Chord {
        int bass;
        int tones[3];
    };
    const Chord chords[] = {{48, {60, 64, 67}}, {45, {57, 60, 64}}, {41, {57, 60, 65}}, {43, {55, 59, 62}}};
    const int figure[] = {0, 1, 2, 1, 3, 2, 1, 2}; // index 3 = the root an octave up

    auto render = [&](double start, double seconds, float gain, auto&& sample) {
        std::vector<float> note(Frames(seconds));
        for (std::size_t i = 0; i < note.size(); ++i) {
            note[i] = static_cast<float>(sample(Time(i), seconds));
        }
        synth::AddWrapped(out, note, Frames(start), gain);
    };
    auto edges = [](double t, double length, double attack, double release) {
        return std::min({1.0, t / attack, (length - t) / release});
    };

    for (int bar = 0; bar < 4; ++bar) {
        const Chord& chord = chords[bar];
        const double barStart = bar * kBar;
        const int bassNotes[] = {chord.bass, chord.bass, chord.bass + 7, chord.bass};
        for (int beat = 0; beat < 4; ++beat) {
            const double hz = synth::NoteHz(bassNotes[beat]);
            render(barStart + beat * kBeat, 0.45, 0.5f, [&](double t, double len) {
                const double w = kTwoPi * hz * t;
                return edges(t, len, 0.005, 0.03) * std::exp(-t / 0.25) *
                       (std::sin(w) + 0.3 * std::sin(2 * w));
            });
        }
        for (int tone : chord.tones) {
            for (double detune : {0.997, 1.003}) {
                const double hz = synth::NoteHz(tone) * detune;
                render(barStart, kBar + 0.3, 0.08f, [&](double t, double len) {
                    const double phase = hz * t - std::floor(hz * t);
                    const double triangle = 1.0 - 4.0 * std::abs(phase - 0.5);
                    return edges(t, len, 0.15, 0.3) * triangle;
                });
            }
        }
        for (int step = 0; step < 8; ++step) {
            const int midi = figure[step] < 3 ? chord.tones[figure[step]] + 12 : chord.tones[0] + 24;
            const double hz = synth::NoteHz(midi);
            render(barStart + step * kBeat / 2, 0.4, 0.18f, [&](double t, double len) {
                const double w = kTwoPi * hz * t;
                return edges(t, len, 0.003, 0.05) * std::exp(-t / 0.15) *
                       (std::sin(w) + 0.25 * std::sin(2 * w) * std::exp(-t / 0.05));
            });
        }
        for (int beat = 0; beat < 4; ++beat) {
            if (beat % 2 == 0) {
                render(barStart + beat * kBeat, 0.3, 0.45f, [&](double t, double len) {
                    const double sweep = 45.0 * t + 65.0 * 0.04 * (1.0 - std::exp(-t / 0.04));
                    return edges(t, len, 0.001, 0.03) * std::exp(-t / 0.12) * std::sin(kTwoPi * sweep);
                });
            }
            auto hat = synth::Biquad::HighPass(7000.0, 0.7);
            render(barStart + beat * kBeat + kBeat / 2, 0.08, 0.12f, [&](double t, double len) {
                return edges(t, len, 0.0005, 0.01) * std::exp(-t / 0.03) *
                       hat.Process(static_cast<float>(rng.Signed()));
            });
        }
    }
    return Finish("music", std::move(out), true, 0.6f);
}

} // namespace

void RegisterGameSounds(engine::SoundBank& bank) {
    // Every clip is made from this file's code and the synthesiser's, so the digest of their
    // source is what a kept clip is checked against: any edit to either builds the clips afresh.
    const std::string made = kSoundRecipesDigest;
    bank.Register("click1", MakeClick1, made);
    bank.Register("click2", MakeClick2, made);
    bank.Register("horn", MakeHorn, made);
    bank.Register("brake", MakeBrake, made);
    for (const EngineBand& band : kEngineBands) {
        bank.Register(
            band.name, [band] { return MakeEngine(band); }, made);
    }
    bank.Register("crowd", MakeCrowd, made);
    bank.Register("level_complete", MakeLevelComplete, made);
    bank.Register("level_failed", MakeLevelFailed, made);
    bank.Register("crash", MakeCrash, made);
    bank.Register("music", MakeMusic, made);
}
