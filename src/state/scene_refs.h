#pragma once

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

/// Scene objects that controllers look up by name. A missing object is a recoverable problem
/// (the controller skips what needs it), but a silent skip hides a builder that forgot an
/// object or renamed it, so every miss is logged once at debug level and remembered. Objects a
/// scene offers only sometimes are looked up as optional instead, so that their absence is not
/// mistaken for a broken builder.
namespace scene_refs {

/// Records a reference that did not resolve; logged the first time it is seen.
void NoteMiss(const std::string& what);
/// The object called `name` in `engine`, or nullptr (noted as a miss). An active object wins;
/// failing that an inactive one is taken, since builders leave switched off what a controller
/// shows later (the HUD stars).
engine::GameObject* Find(const engine::Engine& engine, const std::string& name);
/// The same in the engine running the present frame.
engine::GameObject* Find(const std::string& name);

/// Found the same way as Find, but for an object the scene may leave out: a nullptr is an answer,
/// not a miss.
engine::GameObject* FindOptional(const engine::Engine& engine, const std::string& name);
engine::GameObject* FindOptional(const std::string& name);

/// The `T` on `o` (the object found as `name`), or nullptr. An object that is there without one
/// is a miss, required or not: the scene offers the name, so the builder got it wrong.
template <typename T> T* ComponentOf(engine::GameObject* o, const std::string& name) {
    if (!o) {
        return nullptr;
    }
    T* component = o->GetComponent<T>();
    if (!component) {
        NoteMiss(name + " (no such component)");
    }
    return component;
}

/// The `T` on the object called `name`, or nullptr; an object without one is a miss too.
template <typename T> T* FindComponent(const std::string& name) {
    return ComponentOf<T>(Find(name), name);
}

/// The `T` on an optional object, or nullptr.
template <typename T> T* FindOptionalComponent(const std::string& name) {
    return ComponentOf<T>(FindOptional(name), name);
}

/// Every distinct miss since the last clear, in the order they first happened.
const std::vector<std::string>& Misses();
void ClearMisses();

} // namespace scene_refs
