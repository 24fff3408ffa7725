#include "engine/audio/sound_bank.h"

#include <algorithm>

#include "engine/audio/clip_cache.h"
#include "engine/core/log.h"

namespace engine {

SoundBank::SoundBank() : shared_(std::make_shared<Shared>()) {}

SoundBank::~SoundBank() {
    if (!shared_) {
        return; // moved from
    }
    {
        std::lock_guard lock(shared_->mutex);
        shared_->stopping = true;
        // Drops clips not yet begun, so the joins wait only for builds already running.
        shared_->queue.clear();
    }
    shared_->wake.notify_all();
    for (std::thread& t : background_) {
        t.join();
    }
}

void SoundBank::Register(std::string name, Recipe recipe, std::string fingerprint) {
    auto entry = std::make_shared<Entry>();
    entry->name = name;
    entry->recipe = std::move(recipe);
    entry->fingerprint = std::move(fingerprint);
    {
        std::lock_guard lock(shared_->mutex);
        shared_->entries.insert_or_assign(std::move(name), entry);
        if (shared_->buildAhead) {
            shared_->queue.push_back(std::move(entry));
        }
    }
    shared_->wake.notify_one();
}

void SoundBank::SetCacheDirectory(std::filesystem::path directory) {
    std::lock_guard lock(shared_->mutex);
    shared_->cacheDirectory = std::move(directory);
}

void SoundBank::SetSilent(bool silent) {
    shared_->silent = silent;
}

void SoundBank::BuildAhead(int threads) {
    std::lock_guard lock(shared_->mutex);
    if (shared_->buildAhead) {
        return;
    }
    shared_->buildAhead = true;
    for (const auto& [name, entry] : shared_->entries) {
        // Queued by name, as the map is sorted; entries registered later join the back.
        shared_->queue.push_back(entry);
    }
    for (int i = 0; i < std::max(1, threads); ++i) {
        // Each thread holds its own reference to the shared state, and can take no work until this
        // call releases the mutex.
        background_.emplace_back([shared = shared_] { RunBackground(*shared); });
    }
}

void SoundBank::RunBackground(Shared& shared) {
    for (;;) {
        std::shared_ptr<Entry> entry;
        {
            std::unique_lock lock(shared.mutex);
            shared.wake.wait(lock, [&] { return shared.stopping || !shared.queue.empty(); });
            if (shared.stopping) {
                return;
            }
            entry = std::move(shared.queue.front());
            shared.queue.pop_front();
        }
        // Runs without the shared mutex, so Get and Register are not held up by a long synthesis.
        Build(shared, *entry);
    }
}

const AudioClip* SoundBank::Build(Shared& shared, Entry& entry) {
    // Held to the end: a second caller waits here, then finds the clip made and returns it.
    std::lock_guard lock(entry.building);
    if (entry.clip) {
        return entry.clip.get();
    }
    if (shared.silent) {
        // Long enough to be playing, looped so it plays until stopped as the real loops do.
        entry.clip = std::make_unique<AudioClip>(AudioClip{entry.name, {0.0f}, true});
        return entry.clip.get();
    }
    // Left empty, it means the clip is neither read from disk nor written there.
    std::filesystem::path cached;
    if (!entry.fingerprint.empty()) {
        std::lock_guard sharedLock(shared.mutex);
        if (!shared.cacheDirectory.empty()) {
            cached = clip_cache::PathFor(shared.cacheDirectory, entry.name, entry.fingerprint);
        }
    }
    if (!cached.empty()) {
        if (std::optional<AudioClip> clip = clip_cache::Read(cached)) {
            entry.clip = std::make_unique<AudioClip>(std::move(*clip));
            entry.clip->name = entry.name;
            ++shared.fromCache;
            return entry.clip.get();
        }
    }
    entry.clip = std::make_unique<AudioClip>(entry.recipe());
    entry.clip->name = entry.name;
    ++shared.synthesised;
    // Read rejects a file of zero frames, so an empty clip would be written for nothing.
    if (!cached.empty() && !entry.clip->samples.empty()) {
        clip_cache::Write(cached, *entry.clip);
    }
    return entry.clip.get();
}

const AudioClip* SoundBank::Get(std::string_view name) const {
    std::shared_ptr<Entry> entry;
    {
        std::lock_guard lock(shared_->mutex);
        const auto it = shared_->entries.find(name);
        if (it != shared_->entries.end()) {
            entry = it->second;
        }
    }
    if (!entry) {
        Log("audio")->warn("no sound named '{}'", name);
        return nullptr;
    }
    // Called once the lock is released: Build may lock the same non-recursive mutex for the cache
    // path and would deadlock.
    return Build(*shared_, *entry);
}

std::vector<std::string> SoundBank::names() const {
    std::lock_guard lock(shared_->mutex);
    std::vector<std::string> result;
    result.reserve(shared_->entries.size());
    for (const auto& [name, entry] : shared_->entries) {
        result.push_back(name);
    }
    return result;
}

} // namespace engine
