/*
 * Keeps a list of timed notices and, as Advance moves time on, turns them into load state and
 * listener calls. Load and Show queue their notices, so a listener hears nothing before the next
 * Advance. The load and showing state is used on the caller's thread; only the batch and its two
 * flags pass to the network's own thread, under mutex_.
 */
#include "engine/ads/simulated_network.h"

#include <algorithm>

namespace engine {

SimulatedNetwork::SimulatedNetwork(bool ownThread) : ownThread_(ownThread) {
    if (ownThread_) {
        thread_ = std::thread([this] { ThreadMain(); });
    }
}

SimulatedNetwork::~SimulatedNetwork() {
    if (ownThread_) {
        {
            // Set under the lock so the thread cannot miss it between testing its condition and
            // going to sleep.
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
}

void SimulatedNetwork::Load(AdKind kind, double now, double latency, bool fills) {
    auto& loading = loading_[Index(kind)];
    if (loading) {
        return;
    }
    loading = now + latency;
    // A new load gives up an ad already held: Ready stays false until the answer arrives.
    ready_[Index(kind)] = false;
    Schedule(now + latency, {kind, fills ? AdEvent::Type::Loaded : AdEvent::Type::LoadFailed});
}

bool SimulatedNetwork::Show(AdKind kind, double now, double length, bool watched) {
    if (!ready_[Index(kind)] || showing_) {
        Schedule(now, {kind, AdEvent::Type::FailedToOpen});
        return false;
    }
    ready_[Index(kind)] = false;
    // A 15 s video shown at 10 ends at 25; a length of 0 stores 0, which Advance reads as no end.
    showing_ = Showing{kind, now, length > 0.0 ? now + length : 0.0};
    showingWatched_ = watched;
    Schedule(now, {kind, AdEvent::Type::Opened});
    Schedule(now, {kind, AdEvent::Type::Impression});
    return true;
}

void SimulatedNetwork::CloseShowing(double now) {
    if (!showing_) {
        return;
    }
    // The player's close button: a video stopped before its end earns nothing.
    showingWatched_ = false;
    showing_->endsAt = now;
}

void SimulatedNetwork::Advance(double now) {
    std::vector<AdEvent> events;
    // Notices due by now, in time order; a notice scheduled while raising waits for the next call.
    std::stable_sort(due_.begin(), due_.end(), [](const Due& a, const Due& b) { return a.at < b.at; });
    // The small tolerance keeps rounding in now + latency from delaying a notice by a frame. The
    // stable sort leaves notices of equal time in the order queued, so opened precedes impression.
    auto split = std::find_if(due_.begin(), due_.end(), [now](const Due& d) { return d.at > now + 1e-9; });
    for (auto it = due_.begin(); it != split; ++it) {
        const size_t k = Index(it->event.kind);
        if (it->event.type == AdEvent::Type::Loaded || it->event.type == AdEvent::Type::LoadFailed) {
            loading_[k].reset();
            ready_[k] = it->event.type == AdEvent::Type::Loaded;
        }
        events.push_back(it->event);
    }
    // Must come before the Schedule below, which may reallocate due_ and invalidate split.
    due_.erase(due_.begin(), split);
    if (showing_ && showing_->endsAt > 0.0 && showing_->endsAt <= now + 1e-9) {
        const AdKind kind = showing_->kind;
        const bool rewarded = showingWatched_ && kind == AdKind::Rewarded;
        showing_.reset();
        if (rewarded && !rewardAfterClose) {
            events.push_back({kind, AdEvent::Type::Rewarded});
        }
        events.push_back({kind, AdEvent::Type::Closed});
        if (rewarded && rewardAfterClose) {
            // Raised on the next call: the reward notice trails the closed one.
            Schedule(now, {kind, AdEvent::Type::Rewarded});
        }
    }
    // Raised last, from a copy, because a listener on this thread may call Load or Show, which add
    // to due_.
    Raise(events);
}

void SimulatedNetwork::Raise(const std::vector<AdEvent>& events) {
    if (events.empty() || !listener_) {
        return;
    }
    if (!ownThread_) {
        for (const AdEvent& e : events) {
            listener_(e);
        }
        return;
    }
    std::unique_lock lock(mutex_);
    batch_ = events;
    batchPending_ = true;
    wake_.notify_all();
    // Blocks until the thread has raised the whole batch. Both sides wait on wake_, each with its
    // own condition.
    wake_.wait(lock, [this] { return !batchPending_; });
}

void SimulatedNetwork::ThreadMain() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stop_ || batchPending_; });
        if (stop_) {
            return;
        }
        std::vector<AdEvent> events = std::move(batch_);
        batch_.clear();
        // The listener runs without the lock; batchPending_ stays true meanwhile, which keeps
        // Raise waiting.
        lock.unlock();
        for (const AdEvent& e : events) {
            listener_(e);
        }
        lock.lock();
        batchPending_ = false;
        wake_.notify_all();
    }
}

} // namespace engine
