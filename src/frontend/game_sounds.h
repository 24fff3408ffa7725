#pragma once

namespace engine {
class SoundBank;
}

/// Registers every sound the game plays, all synthesised by our own code: "click1", "click2",
/// "horn", "brake", "engine_idle", "engine_slow", "engine_fast", "crowd", "level_complete",
/// "level_failed", "crash" and "music". Horn, brake, engine bands, crowd and music loop.
void RegisterGameSounds(engine::SoundBank& bank);

/// The idle engine plays at a fifth of its rate, the slow lumbering turn of a diesel at rest; its
/// recipe is built five times faster so that it sounds right at that rate.
inline constexpr float kEngineIdlePitch = 0.2f;
