#pragma once

#include <cstdint>
#include <random>

/// The game's one source of random choices, seeded from --seed so a headless run can be
/// played again exactly.
class GameRandom {
public:
    static std::mt19937& Engine();
    static void Seed(std::uint32_t seed) { Engine().seed(seed); }
    /// A whole number from 0 to `size` - 1 (0 when size is 0 or less).
    static int Range(int size);
    /// The seed of a process that was given none.
    static constexpr std::uint32_t kDefaultSeed = 12345u;
    /// The seed every scene starts from (the --seed flag).
    static inline std::uint32_t sceneSeed = kDefaultSeed;
};
