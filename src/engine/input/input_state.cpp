/*
 * Finds the current engine's Input module, or falls back to a shared, never-updated idle one.
 */
#include "engine/input/input_state.h"

namespace engine {

const Input& InputState::Get() {
    static const Input idle;
    if (!Engine::hasCurrent()) {
        return idle;
    }
    const Input* input = Engine::current().GetModule<Input>();
    return input ? *input : idle;
}

} // namespace engine
