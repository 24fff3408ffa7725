/*
 * Draws indices from one shared seeded generator; sizes below 2 give 0 without advancing it.
 */
#include "state/game_random.h"

std::mt19937& GameRandom::Engine() {
    static std::mt19937 engine(12345u);
    return engine;
}

int GameRandom::Range(int size) {
    if (size <= 1) {
        return 0;
    }
    std::uniform_int_distribution<int> pick(0, size - 1);
    return pick(Engine());
}
