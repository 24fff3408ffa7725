#pragma once

#include <string_view>
#include <vector>

namespace engine {
class Engine;
}

/// The scene a run starts in when the command line names none.
inline constexpr std::string_view kDefaultScene = "Startup";

/// Registers every scene of the game with its build index and builder, and connects the pages
/// to the game manager's notices.
void RegisterAllScenes(engine::Engine& engine);

/// The names RegisterAllScenes registers, in build-index order (for checking a scene asked for
/// before any engine exists).
std::vector<std::string_view> SceneNames();

/// Subscribes the train page, the race page and the ad manager to what the game manager
/// announces. Safe to call again: each subscribes once per process.
void ConnectGameManagerListeners();
