#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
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
///
/// With a cache directory, a clip whose recipe was registered with a fingerprint (what the
/// recipe makes its samples from) is kept there once built and read back on the next start
/// instead of synthesised again; a changed fingerprint names another file, so a changed recipe is
/// rebuilt. A silent bank, for a run that nobody hears, runs no recipe at all.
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
    /// `fingerprint` says what the clip is made from (the recipe's code and parameters); only a
    /// clip with one is kept in the cache directory.
    void Register(std::string name, Recipe recipe, std::string fingerprint = {});

    /// Where built clips are kept between runs; empty (the default) keeps none. Set it before the
    /// first clip is built. A directory that cannot be made or written only costs the rebuild.
    void SetCacheDirectory(std::filesystem::path directory);
    /// A silent bank hands out a stand-in for every registered clip, one sample of silence that
    /// loops, and never runs a recipe or reads the cache: for a run without an audio device, where
    /// a sound only has to be started and stopped.
    void SetSilent(bool silent);

    /// Builds every clip registered from now on (and every one not built yet) in the background,
    /// on up to `threads` threads, in the order they were registered.
    void BuildAhead(int threads);

    /// The clip with this name, built now if this is its first use (or waited for while the
    /// background is building it), or null (logged) when there is no recipe for it.
    const AudioClip* Get(std::string_view name) const;
    /// Every registered name, sorted.
    std::vector<std::string> names() const;
    /// How many recipes this bank has run, and how many clips it read from the cache.
    int clipsSynthesised() const { return shared_->synthesised.load(); }
    int clipsFromCache() const { return shared_->fromCache.load(); }

private:
    struct Entry {
        std::string name;
        Recipe recipe;
        std::string fingerprint;
        std::mutex building; // held while the clip is made, so it is made once
        std::unique_ptr<AudioClip> clip;
    };
    struct Shared;
    static const AudioClip* Build(Shared& shared, Entry& entry);

    // Everything the background threads touch lives here, so a bank can move while they run.
    // Entries are shared so that replacing one never pulls it from under a build in progress.
    struct Shared {
        std::mutex mutex; // the map and the queue
        std::map<std::string, std::shared_ptr<Entry>, std::less<>> entries;
        std::deque<std::shared_ptr<Entry>> queue; // waiting for the background
        std::condition_variable wake;
        bool buildAhead = false;
        bool stopping = false;
        // Set before clips are built, read by the builders.
        std::filesystem::path cacheDirectory;
        std::atomic<bool> silent = false;
        std::atomic<int> synthesised = 0;
        std::atomic<int> fromCache = 0;
    };
    static void RunBackground(Shared& shared);

    std::shared_ptr<Shared> shared_;
    std::vector<std::thread> background_;
};

} // namespace engine
