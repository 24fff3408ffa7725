/*
 * Keeps the list of tweens and moves the live ones forward once a frame. AfterUpdate hands the
 * clock's two frame times to Step, which advances what may run and then erases what is done.
 * Cancelling only sets a flag, so an entry and pointers to it last until the sweep that ends a
 * step. The queries therefore skip done tweens that are still in the list.
 */
#include "engine/tween/tween_module.h"

#include <algorithm>

#include "engine/core/game_object.h"

namespace engine {

TweenModule::~TweenModule() = default;

void TweenModule::AfterUpdate(Engine& engine) {
    Step(engine.clock().deltaTime, engine.clock().unscaledDeltaTime);
}

void TweenModule::Step(float scaledDt, float unscaledDt) {
    // Walk by index up to the count at the start: handlers may append and reallocate the list,
    // but each tween lives at a stable address until the sweep below.
    const std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // The raw pointer is taken because a handler run by Advance may grow the list and move the
        // unique_ptr it came from.
        TweenDescr* t = tweens_[i].get();
        if (t->isDone()) {
            continue;
        }
        // Tested before the activity check below, which dereferences owner_.
        if (t->ownerGone()) {
            t->cancelled_ = true;
            continue;
        }
        if (t->paused_ || (t->hasOwner_ && !t->owner_->activeInHierarchy())) {
            continue;
        }
        // With Step(0.0f, 0.016f), a tween that ignores the time scale advances by 0.016 while the
        // others get 0.
        t->Advance(t->ignoreTimeScale_ ? unscaledDt : scaledDt);
    }
    std::erase_if(tweens_, [](const std::unique_ptr<TweenDescr>& t) { return t->isDone(); });
}

TweenDescr& TweenModule::Add(GameObject* owner) {
    auto descr = std::make_unique<TweenDescr>();
    descr->id_ = nextId_++;
    descr->owner_ = Ref<GameObject>(owner);
    // Kept apart from the reference, so a tween that never had an owner can be told from one whose
    // owner was destroyed.
    descr->hasOwner_ = owner != nullptr;
    tweens_.push_back(std::move(descr));
    return *tweens_.back();
}

template <typename Fn> void TweenModule::CancelWhere(Fn&& match, bool callComplete) {
    std::vector<TweenDescr*> stopped;
    for (auto& t : tweens_) {
        if (!t->isDone() && match(*t)) {
            t->cancelled_ = true;
            stopped.push_back(t.get());
        }
    }
    // Handlers run only after every match is marked, so one that starts a fresh tween on the
    // same object does not see it cancelled by this call.
    if (callComplete) {
        // These pointers stay good while handlers add tweens, as cancelled entries are freed only
        // by the sweep in Step.
        for (TweenDescr* t : stopped) {
            t->CallComplete();
        }
    }
}

void TweenModule::Cancel(const GameObject* owner, bool callComplete) {
    if (!owner) {
        return;
    }
    CancelWhere([owner](const TweenDescr& t) { return t.hasOwner_ && t.owner_.get() == owner; },
                callComplete);
}

void TweenModule::Cancel(TweenId id, bool callComplete) {
    CancelWhere([id](const TweenDescr& t) { return t.id_ == id; }, callComplete);
}

void TweenModule::CancelAll(bool callComplete) {
    CancelWhere([](const TweenDescr&) { return true; }, callComplete);
}

bool TweenModule::IsTweening(const GameObject* owner) const {
    // The test below doesn't look at hasOwner_, so without this return a null owner would match
    // tweens that belong to nobody.
    if (!owner) {
        return false;
    }
    return std::any_of(tweens_.begin(), tweens_.end(), [owner](const std::unique_ptr<TweenDescr>& t) {
        return !t->isDone() && !t->ownerGone() && t->owner_.get() == owner;
    });
}

bool TweenModule::IsTweening(TweenId id) const {
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [id](const std::unique_ptr<TweenDescr>& t) { return !t->isDone() && t->id_ == id; });
}

// Marks only the tweens present now; one added to the same object later starts unpaused.
void TweenModule::Pause(const GameObject* owner) {
    for (auto& t : tweens_) {
        if (owner && t->hasOwner_ && t->owner_.get() == owner) {
            t->paused_ = true;
        }
    }
}

void TweenModule::Resume(const GameObject* owner) {
    for (auto& t : tweens_) {
        if (owner && t->hasOwner_ && t->owner_.get() == owner) {
            t->paused_ = false;
        }
    }
}

TweenDescr* TweenModule::Find(TweenId id) {
    for (auto& t : tweens_) {
        if (t->id_ == id && !t->isDone()) {
            return t.get();
        }
    }
    return nullptr;
}

// Paused tweens and those of inactive objects count too, but not those whose owner is gone, even
// before Step has marked them cancelled.
std::size_t TweenModule::runningCount() const {
    return static_cast<std::size_t>(
        std::count_if(tweens_.begin(), tweens_.end(),
                      [](const std::unique_ptr<TweenDescr>& t) { return !t->isDone() && !t->ownerGone(); }));
}

} // namespace engine
