#pragma once

namespace engine {
class Engine;
}

/// "ThemePreview": one race landscape (the --theme flag's, else the first) round a pair of
/// straight tracks, seen from beside the line; for looking at landscapes without racing.
void BuildThemePreviewScene(engine::Engine& engine);
