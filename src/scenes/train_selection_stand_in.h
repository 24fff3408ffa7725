#pragma once

namespace engine {
class Engine;
}

/// A stand-in "TrainSelectionPage" until the train page is built: a title, the coin balance and
/// its "+" button, play and back, each doing the page's move between scenes. Everything of it
/// lives in this file and its .cpp, so the real page replaces it by its registry entry alone.
void BuildTrainSelectionStandIn(engine::Engine& engine);
