#pragma once

namespace engine {
class Engine;
}

/// "GameUI", the menu scene: every front-end page under one page switcher, the 3D backdrop
/// behind the main menu (camera fly-in, a decorative train rolling on the rails) and the flat
/// backdrop behind the other pages.
void BuildGameUIScene(engine::Engine& engine);
