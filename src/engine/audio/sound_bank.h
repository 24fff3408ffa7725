#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine {

/// The game's sounds, all synthesised by our own code when the bank is built (a fraction of a
/// second), so the game ships no audio files. The same samples come out on every run.
///
/// Names: "click1", "click2", "horn", "brake", "engine_idle", "engine_slow", "engine_fast",
/// "crowd", "level_complete", "level_failed", "crash", "music". Loopable ones are marked so.
/// Clips never move once built: a pointer from Get() stays valid for the bank's lifetime.
class SoundBank {
public:
    SoundBank();

    /// The clip with this name, or null (logged) when there is none.
    const AudioClip* Get(std::string_view name) const;
    /// Every clip's name, sorted.
    std::vector<std::string> names() const;

private:
    void Add(AudioClip clip);

    std::map<std::string, AudioClip, std::less<>> clips_;
};

} // namespace engine
