#pragma once

namespace engine {
class Engine;
}

/// The train page ("TrainSelectionPage"): every train on its own turntable in a row, the camera
/// that looks at one of them, and the page's interface from content/ui/train_selection.json.
void BuildTrainSelectionScene(engine::Engine& engine);
