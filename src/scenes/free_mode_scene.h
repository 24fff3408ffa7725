#pragma once

namespace engine {
class Engine;
}

/// "FreeMode-Unlimited": the endless run, sections chained until the player stops.
void BuildFreeModeScene(engine::Engine& engine);
