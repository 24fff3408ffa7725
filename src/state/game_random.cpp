#include "state/game_random.h"

#include "state/process_state.h"

std::mt19937& GameRandom::Engine() {
    static std::mt19937 engine(kDefaultSeed);
    return engine;
}

int GameRandom::Range(int size) {
    if (size <= 1) {
        return 0;
    }
    std::uniform_int_distribution<int> pick(0, size - 1);
    return pick(Engine());
}

namespace {
// The generator too: a scene that draws before it seeds (the menu's weather) sees what a fresh
// process would show.
const ProcessState::Group kGameRandomState{"GameRandom", [] {
                                               GameRandom::sceneSeed = GameRandom::kDefaultSeed;
                                               GameRandom::Seed(GameRandom::kDefaultSeed);
                                           }};
} // namespace
