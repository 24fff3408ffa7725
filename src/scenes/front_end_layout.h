#pragma once

#include <string>

#include "scenes/ui_layout.h"

namespace engine {
class Engine;
class GameObject;
} // namespace engine

/// Builds the part of content/ui/loading.json marked for `run` ("startup", "title", "loading")
/// and makes `barName` a bar that fills from the left. Returns the bar, or nullptr when the
/// layout did not build it.
engine::GameObject* BuildLoadingLayout(engine::Engine& e, const std::string& run, const std::string& barName);
