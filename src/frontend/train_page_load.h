#pragma once

#include <functional>
#include <string>

#include "engine/core/routine.h"

namespace engine {
class Engine;
}

/// After `seconds`, loads the train page through `requestScene` (what a page's test or owner
/// hands in), or straight on `engine` when that is empty. Started on the page that asks, so it
/// dies with the page; `requestScene` is the page's own member and is read when the wait ends.
engine::Routine LoadTrainPageAfter(float seconds, engine::Engine& engine,
                                   const std::function<void(const std::string& scene)>& requestScene);
