#pragma once

#include <span>

#include "state/content.h"

namespace engine {
class Engine;
}

/// "TutorialMode": a gameplay scene on its own short line whose level data marks it as the
/// tutorial, with the instruction panel, its instruction volumes and the tutorial-complete popup.
void BuildTutorialScene(engine::Engine& engine);

/// What content/tutorial.json may hold.
std::span<const content::Rule> TutorialContentRules();
