#include "engine/audio/sound_bank.h"

#include "engine/core/log.h"

namespace engine {

SoundBank::~SoundBank() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    if (background_.joinable()) {
        background_.join();
    }
}

void SoundBank::Register(std::string name, Recipe recipe) {
    auto entry = std::make_shared<Entry>();
    entry->name = name;
    entry->recipe = std::move(recipe);
    {
        std::lock_guard lock(mutex_);
        entries_.insert_or_assign(std::move(name), entry);
        if (buildAhead_) {
            queue_.push_back(std::move(entry));
        }
    }
    wake_.notify_one();
}

void SoundBank::BuildAhead() {
    std::lock_guard lock(mutex_);
    if (buildAhead_) {
        return;
    }
    buildAhead_ = true;
    for (const auto& [name, entry] : entries_) {
        queue_.push_back(entry);
    }
    background_ = std::thread([this] { RunBackground(); });
}

void SoundBank::RunBackground() {
    for (;;) {
        std::shared_ptr<Entry> entry;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (stopping_) {
                return;
            }
            entry = std::move(queue_.front());
            queue_.pop_front();
        }
        Build(*entry);
    }
}

const AudioClip* SoundBank::Build(Entry& entry) {
    std::lock_guard lock(entry.building);
    if (!entry.clip) {
        entry.clip = std::make_unique<AudioClip>(entry.recipe());
        entry.clip->name = entry.name;
    }
    return entry.clip.get();
}

const AudioClip* SoundBank::Get(std::string_view name) const {
    std::shared_ptr<Entry> entry;
    {
        std::lock_guard lock(mutex_);
        const auto it = entries_.find(name);
        if (it != entries_.end()) {
            entry = it->second;
        }
    }
    if (!entry) {
        Log("audio")->warn("no sound named '{}'", name);
        return nullptr;
    }
    return Build(*entry);
}

std::vector<std::string> SoundBank::names() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> result;
    result.reserve(entries_.size());
    for (const auto& [name, entry] : entries_) {
        result.push_back(name);
    }
    return result;
}

} // namespace engine
