#pragma once

namespace engine {
class Engine;
}

/// "MultiPlayerMode": the race against a computer-driven train on two parallel tracks.
void BuildRaceScene(engine::Engine& engine);
