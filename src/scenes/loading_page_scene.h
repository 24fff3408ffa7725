#pragma once

namespace engine {
class Engine;
}

/// "LoadingPage": the progress bar over the background load of the scene asked for.
void BuildLoadingPageScene(engine::Engine& engine);
