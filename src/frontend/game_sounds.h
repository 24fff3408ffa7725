#pragma once

namespace engine {
class SoundBank;
}

/// Registers every sound the game plays, all synthesised by our own code: "click1", "click2",
/// "horn", "brake", "engine_idle", "engine_slow", "engine_fast", "crowd", "level_complete",
/// "level_failed", "crash" and "music". Horn, brake, engine bands, crowd and music loop.
void RegisterGameSounds(engine::SoundBank& bank);
