#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine {

/// Named clips made from recipes the game registers, so it ships no audio files. A clip is built
/// the first time it is asked for: synthesis is far from free (and much slower under the
/// sanitizers), and a run pays only for the sounds it plays. Recipes must be deterministic, so the
/// same samples come out on every run.
/// Clips never move once built: a pointer from Get() stays valid for the bank's lifetime.
class SoundBank {
public:
    using Recipe = std::function<AudioClip()>;

    /// Registers the recipe for `name`; the clip it makes takes that name. Registering a name again
    /// replaces it, and any clip already built from it, so do it before the sound is first used.
    void Register(std::string name, Recipe recipe);

    /// The clip with this name, built now if this is its first use, or null (logged) when there is
    /// no recipe for it.
    const AudioClip* Get(std::string_view name) const;
    /// Every registered name, sorted.
    std::vector<std::string> names() const;

private:
    struct Entry {
        Recipe recipe;
        // Built on first use, even through a const bank: playing a sound does not change the bank
        // as seen from outside.
        mutable std::unique_ptr<AudioClip> clip;
    };

    std::map<std::string, Entry, std::less<>> entries_;
};

} // namespace engine
