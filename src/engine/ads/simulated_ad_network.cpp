/*
 * Times reward videos on the engine's unscaled clock: a request queues an end time and outcome,
 * and BeginFrame reports those whose time has come.
 */
#include "engine/ads/simulated_ad_network.h"

namespace engine {

bool SimulatedAdNetwork::ShowRewardVideo(std::function<void(bool)> done) {
    if (rewardOutcome == Outcome::Unavailable) {
        return false;
    }
    ++shown_;
    pending_.push_back({now_ + videoSeconds, rewardOutcome == Outcome::Watched, std::move(done)});
    return true;
}

void SimulatedAdNetwork::BeginFrame(Engine& engine) {
    now_ = engine.clock().unscaledTime;
    // Due entries leave pending_ before callbacks run, so a callback can start another video
    // without upsetting the loop.
    std::vector<Pending> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->endsAt <= now_) {
            due.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& p : due) {
        if (p.done) {
            p.done(p.rewarded);
        }
    }
}

} // namespace engine
