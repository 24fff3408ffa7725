/*
 * Finds scene objects by name and keeps one process-wide list of the references that failed. The
 * required lookup wraps the optional one and only adds the miss, so both resolve a name to the
 * same object. The list also limits logging: an entry already on it stays quiet until ClearMisses,
 * called directly or by the process reset, empties it.
 */
#include "state/scene_refs.h"

#include <algorithm>

#include "engine/core/log.h"
#include "state/process_state.h"

namespace scene_refs {

namespace {
std::vector<std::string>& MissList() {
    static std::vector<std::string> misses;
    return misses;
}
} // namespace

engine::GameObject* FindOptional(const engine::Engine& engine, const std::string& name) {
    // Active objects first, so a name held by both an active and a switched-off object keeps
    // resolving to the one it always did.
    if (engine::GameObject* o = engine.Find(name)) {
        return o;
    }
    // Among several inactive objects with the same name, the first in AllObjects order wins.
    for (engine::GameObject* o : engine.AllObjects()) {
        if (o->name == name) {
            return o;
        }
    }
    return nullptr;
}

engine::GameObject* FindOptional(const std::string& name) {
    return FindOptional(engine::Engine::current(), name);
}

engine::GameObject* Find(const engine::Engine& engine, const std::string& name) {
    engine::GameObject* o = FindOptional(engine, name);
    if (!o) {
        NoteMiss(name);
    }
    return o;
}

engine::GameObject* Find(const std::string& name) {
    return Find(engine::Engine::current(), name);
}

void NoteMiss(const std::string& what) {
    std::vector<std::string>& misses = MissList();
    if (std::find(misses.begin(), misses.end(), what) != misses.end()) {
        return;
    }
    misses.push_back(what);
    engine::Log("game")->debug("scene reference '{}' is not in the scene", what);
}

// Hands out the live list, so a later NoteMiss or ClearMisses changes what the caller sees.
const std::vector<std::string>& Misses() {
    return MissList();
}

void ClearMisses() {
    MissList().clear();
}

namespace {
const ProcessState::Group kSceneRefsState{"scene_refs misses", &ClearMisses};
} // namespace

} // namespace scene_refs
