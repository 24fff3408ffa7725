#pragma once

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

/// Scene objects that controllers look up by name. A missing object is a recoverable problem
/// (the controller skips what needs it), but a silent skip hides a builder that forgot an
/// object or renamed it, so every miss is logged once at debug level and remembered.
namespace scene_refs {

/// Records a reference that did not resolve; logged the first time it is seen.
void NoteMiss(const std::string& what);
/// The active object called `name` in `engine`, or nullptr (noted as a miss).
engine::GameObject* Find(const engine::Engine& engine, const std::string& name);
/// The same in the engine running the present frame.
engine::GameObject* Find(const std::string& name);

/// The `T` on the active object called `name`, or nullptr; an object without one is a miss too.
template <typename T>
T* FindComponent(const std::string& name) {
    engine::GameObject* o = Find(name);
    if (!o) {
        return nullptr;
    }
    T* component = o->GetComponent<T>();
    if (!component) {
        NoteMiss(name + " (no such component)");
    }
    return component;
}

/// Every distinct miss since the last clear, in the order they first happened.
const std::vector<std::string>& Misses();
void ClearMisses();

} // namespace scene_refs
