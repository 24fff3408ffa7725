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
    /// The seed every scene starts from (the --seed flag).
    static inline std::uint32_t sceneSeed = 12345u;
};
