#pragma once

#include <cstdint>

namespace engine::meshes {

/// Small deterministic generator (SplitMix64). The standard distributions differ between standard
/// libraries, so scenery would not be the same everywhere; this one is, bit for bit.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}

    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    /// Uniform in [0, 1).
    float Unit() { return static_cast<float>(Next() >> 40) * (1.0f / 16777216.0f); }
    /// Uniform in [lo, hi).
    float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }
    /// Uniform integer in [0, count); count must be positive.
    int Below(int count) { return static_cast<int>(Next() % static_cast<std::uint64_t>(count)); }
    bool Chance(float probability) { return Unit() < probability; }

private:
    std::uint64_t state_;
};

} // namespace engine::meshes
