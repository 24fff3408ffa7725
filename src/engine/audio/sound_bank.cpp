#include "engine/audio/sound_bank.h"

#include "engine/core/log.h"

namespace engine {

void SoundBank::Register(std::string name, Recipe recipe) {
    entries_.insert_or_assign(std::move(name), Entry{std::move(recipe), nullptr});
}

const AudioClip* SoundBank::Get(std::string_view name) const {
    const auto it = entries_.find(name);
    if (it == entries_.end()) {
        Log("audio")->warn("no sound named '{}'", name);
        return nullptr;
    }
    const Entry& entry = it->second;
    if (!entry.clip) {
        entry.clip = std::make_unique<AudioClip>(entry.recipe());
        entry.clip->name = it->first;
    }
    return entry.clip.get();
}

std::vector<std::string> SoundBank::names() const {
    std::vector<std::string> result;
    result.reserve(entries_.size());
    for (const auto& [name, entry] : entries_) {
        result.push_back(name);
    }
    return result;
}

} // namespace engine
