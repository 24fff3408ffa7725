/*
 * Runs two simulated networks behind one interface, picks between them by code and steps both from
 * the engine's unscaled clock. BeginFrame stores the frame's time in now_, and Load, Show and
 * CloseShowing stamp their work with it until the next frame. Both networks advance before the
 * self-load check, so that check sees the load answers due this frame.
 */
#include "engine/ads/simulated_ad_network.h"

namespace engine {

SimulatedAdNetwork::SimulatedAdNetwork()
    : first_(std::make_unique<SimulatedNetwork>(false)), second_(std::make_unique<SimulatedNetwork>(true)) {
    second_->rewardAfterClose = true;
    Seed(1);
}

void SimulatedAdNetwork::Seed(unsigned seed) {
    // Each network draws from its own stream, so loads on one do not shift the other's results:
    // seed 1 gives 3 and 4, seed 2 gives 5 and 6.
    draws_[0].seed(seed * 2u + 1u);
    draws_[1].seed(seed * 2u + 2u);
}

void SimulatedAdNetwork::Load(int code, AdKind kind) {
    const size_t n = Slot(code);
    SimulatedNetwork& net = network(code);
    if (net.Loading(kind)) {
        return;
    }
    ++requests_[n][static_cast<size_t>(kind)];
    if (personalised && personalised()) {
        ++personalisedRequests_[n];
    }
    // Drawn even when the checks below force a failure, so switching a kind off does not shift the
    // later draws.
    const double draw = std::uniform_real_distribution<double>(0.0, 1.0)(draws_[n]);
    bool fills = draw < fill[n];
    if ((kind == AdKind::Rewarded && rewardOutcome == Outcome::Unavailable) ||
        !served[static_cast<size_t>(kind)]) {
        fills = false;
    }
    net.Load(kind, now_, latencySeconds, fills);
}

bool SimulatedAdNetwork::Ready(int code, AdKind kind) const {
    if (kind == AdKind::Rewarded && rewardOutcome == Outcome::Unavailable) {
        return false;
    }
    return network(code).Ready(kind);
}

bool SimulatedAdNetwork::Show(int code, AdKind kind) {
    // One full-screen ad at a time across both networks; a refusal here never reaches the network,
    // so it raises no failed-to-open notice.
    if (showingNetwork() != 0 || !Ready(code, kind)) {
        return false;
    }
    double length = 0.0;
    bool watched = false;
    if (kind == AdKind::Rewarded) {
        watched = rewardOutcome == Outcome::Watched;
        // A player who closes the video early does so half-way.
        length = watched ? videoSeconds : videoSeconds * 0.5;
    }
    if (!network(code).Show(kind, now_, length, watched)) {
        return false;
    }
    ++shown_[static_cast<size_t>(kind)];
    if (code == 2 && kind == AdKind::Rewarded) {
        // The next video is fetched as soon as this one has closed.
        nextSelfLoadAt_ = now_;
    }
    return true;
}

void SimulatedAdNetwork::CloseShowing() {
    first_->CloseShowing(now_);
    second_->CloseShowing(now_);
}

int SimulatedAdNetwork::showingNetwork() const {
    return first_->showing() ? 1 : (second_->showing() ? 2 : 0);
}

const std::optional<SimulatedNetwork::Showing>& SimulatedAdNetwork::showing() const {
    return first_->showing() ? first_->showing() : second_->showing();
}

void SimulatedAdNetwork::BeginFrame(Engine& engine) {
    now_ = engine.clock().unscaledTime;
    first_->Advance(now_);
    second_->Advance(now_);
    const auto& shown = second_->showing();
    const bool playingVideo = shown && shown->kind == AdKind::Rewarded;
    if (!second_->Ready(AdKind::Rewarded) && !second_->Loading(AdKind::Rewarded) && !playingVideo &&
        now_ >= nextSelfLoadAt_) {
        Load(2, AdKind::Rewarded);
        // With the defaults, a load at 10 s is answered at 11 s and, if it failed, the next
        // attempt here waits until 41 s.
        nextSelfLoadAt_ = now_ + latencySeconds + kSelfLoadRetrySeconds;
    }
    if (afterNotices) {
        afterNotices();
    }
}

} // namespace engine
