#pragma once

#include <string_view>

namespace engine {
class Engine;
}

/// The scene a run starts in when the command line names none.
inline constexpr std::string_view kDefaultScene = "Startup";

/// Registers every scene of the game with its build index and builder.
void RegisterAllScenes(engine::Engine& engine);

/// Creates the persistent game manager object that every scene carries.
void AddGameManagerObject(engine::Engine& engine);
