#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Engine;

/// A registered scene: its name, build index and the builder that creates its objects.
struct SceneDefinition {
    std::string name;
    int buildIndex = 0;
    std::function<void(Engine&)> build;
};

/// A background scene load in progress. Progress climbs to 0.9 while loading; the scene is
/// activated (old scene unloaded, new one built) once `allowSceneActivation` is true.
struct AsyncLoad {
    std::string sceneName;
    float progress = 0.0f;
    bool allowSceneActivation = true;
    bool isDone = false;
};

} // namespace engine
