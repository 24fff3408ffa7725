#pragma once

#include "engine/core/engine.h"
#include "engine/core/ref.h"

namespace engine {

/// A static instance slot: reading it while empty (or after its object is gone) searches the
/// open scenes for the first active component of that type and caches it.
template <typename T> T* FindInstance(Ref<T>& slot) {
    if (!slot && Engine::hasCurrent()) {
        slot = Engine::current().FindObjectOfType<T>();
    }
    return slot.get();
}

} // namespace engine
