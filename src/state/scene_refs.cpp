#include "state/scene_refs.h"

#include <algorithm>

#include "engine/core/log.h"

namespace scene_refs {

namespace {
std::vector<std::string>& MissList() {
    static std::vector<std::string> misses;
    return misses;
}
} // namespace

engine::GameObject* Find(const engine::Engine& engine, const std::string& name) {
    engine::GameObject* o = engine.Find(name);
    if (!o) {
        NoteMiss(name);
    }
    return o;
}

engine::GameObject* Find(const std::string& name) { return Find(engine::Engine::current(), name); }

void NoteMiss(const std::string& what) {
    std::vector<std::string>& misses = MissList();
    if (std::find(misses.begin(), misses.end(), what) != misses.end()) {
        return;
    }
    misses.push_back(what);
    engine::Log("game")->debug("scene reference '{}' is not in the scene", what);
}

const std::vector<std::string>& Misses() { return MissList(); }

void ClearMisses() { MissList().clear(); }

} // namespace scene_refs
