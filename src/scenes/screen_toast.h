#pragma once

namespace engine {
class Engine;
}

/// The game's toast: one short message at a time in a slate strip near the top of the window,
/// above every screen and kept across scene loads, so a message said as one scene hands over to
/// the next ("Level skipped") is still read. Every toast the game says goes here.
void AddScreenToast(engine::Engine& e);
