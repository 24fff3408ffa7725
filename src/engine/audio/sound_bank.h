#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine {

/// Named clips made from recipes the game registers, so it ships no audio files. A clip is built
/// the first time it is asked for: synthesis is far from free (and much slower under the
/// sanitizers), and a run pays only for the sounds it plays. A bank told to build ahead also
/// builds every clip on a thread of its own as soon as it is registered, so a window's first
/// frames find their sounds ready instead of synthesising them. Recipes must be deterministic
/// (and so safe to run on any thread), so the same samples come out on every run.
/// Clips never move once built: a pointer from Get() stays valid for the bank's lifetime.
class SoundBank {
public:
    using Recipe = std::function<AudioClip()>;

    SoundBank();
    ~SoundBank();
    SoundBank(SoundBank&&) noexcept = default;
    SoundBank& operator=(SoundBank&&) = delete;

    /// Registers the recipe for `name`; the clip it makes takes that name. Registering a name again
    /// replaces it, and any clip already built from it, so do it before the sound is first used.
    void Register(std::string name, Recipe recipe);

    /// Builds every clip registered from now on (and every one not built yet) in the background,
    /// on up to `threads` threads, in the order they were registered.
    void BuildAhead(int threads);

    /// The clip with this name, built now if this is its first use (or waited for while the
    /// background is building it), or null (logged) when there is no recipe for it.
    const AudioClip* Get(std::string_view name) const;
    /// Every registered name, sorted.
    std::vector<std::string> names() const;

private:
    struct Entry {
        std::string name;
        Recipe recipe;
        std::mutex building; // held while the clip is made, so it is made once
        std::unique_ptr<AudioClip> clip;
    };
    static const AudioClip* Build(Entry& entry);

    // Everything the background threads touch lives here, so a bank can move while they run.
    // Entries are shared so that replacing one never pulls it from under a build in progress.
    struct Shared {
        std::mutex mutex; // the map and the queue
        std::map<std::string, std::shared_ptr<Entry>, std::less<>> entries;
        std::deque<std::shared_ptr<Entry>> queue; // waiting for the background
        std::condition_variable wake;
        bool buildAhead = false;
        bool stopping = false;
    };
    static void RunBackground(Shared& shared);

    std::shared_ptr<Shared> shared_;
    std::vector<std::thread> background_;
};

} // namespace engine
