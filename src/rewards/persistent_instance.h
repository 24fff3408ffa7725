#pragma once

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/instance_slot.h"
#include "engine/core/ref.h"

/// The game-wide behaviour in `slot`: found in the open scenes, else made on a new object named
/// `name` that is kept across scene loads. `setup` runs on it before it is first enabled.
template <typename T, typename Setup>
T* FindOrMakePersistent(engine::Ref<T>& slot, const char* name, Setup setup) {
    if (T* found = engine::FindInstance(slot)) {
        return found;
    }
    if (!engine::Engine::hasCurrent()) {
        return nullptr;
    }
    engine::Engine& e = engine::Engine::current();
    engine::GameObject* o = e.CreateObject(name);
    e.DontDestroyOnLoad(o);
    o->SetActive(false);
    T* made = o->AddComponent<T>();
    setup(*made);
    slot = made;
    o->SetActive(true);
    return made;
}
