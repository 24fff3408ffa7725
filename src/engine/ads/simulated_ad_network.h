#pragma once

#include <array>
#include <functional>
#include <memory>
#include <random>

#include "engine/ads/simulated_network.h"
#include "engine/core/engine.h"

namespace engine {

/// Stands in for the phone's two ad networks. Network 1 raises its notices on the main thread at
/// the start of a frame; network 2 raises them from a thread of its own, as its SDK would. How
/// long a load takes, how often each network fills and how a reward video ends are settings that
/// tests and scripts choose; the fill draws come from the run's seed, so a run is reproducible.
class SimulatedAdNetwork : public EngineModule {
public:
    /// How a reward video ends: watched to the end, closed early, or never filled at all.
    enum class Outcome { Watched, Closed, Unavailable };

    Outcome rewardOutcome = Outcome::Watched;
    double videoSeconds = 15.0;           // unscaled: a video plays on while the game is frozen
    double latencySeconds = 1.0;          // a load's answer comes this long after the request
    std::array<double, 2> fill{1.0, 1.0}; // chance that a load of network 1, 2 succeeds
    /// The kinds of ad the networks serve at all; a load of another kind always fails.
    std::array<bool, kAdKindCount> served{true, true, true, true};
    /// Seconds before an interstitial's close button appears.
    static constexpr double kInterstitialCloseAfter = 5.0;

    SimulatedAdNetwork();
    void Seed(unsigned seed);

    /// Network 1 or 2 (any other code reads as network 1).
    SimulatedNetwork& network(int code) { return code == 2 ? *second_ : *first_; }
    const SimulatedNetwork& network(int code) const { return code == 2 ? *second_ : *first_; }

    /// Whether a request may ask for personalised ads (the player's consent); none may without it.
    std::function<bool()> personalised;

    /// Asks network `code` to load one ad of `kind`, counted in the requests (and, when it asks
    /// for personalised ads, in the personalised requests).
    void Load(int code, AdKind kind);
    /// Whether network `code` holds a loaded ad of `kind` (never a reward video while videos are
    /// set to be unavailable).
    bool Ready(int code, AdKind kind) const;
    /// Shows the loaded ad of `kind` on network `code`; false when it has none.
    bool Show(int code, AdKind kind);
    /// The player's close button on the ad on screen.
    void CloseShowing();
    /// The network whose full-screen ad is on screen (0: none).
    int showingNetwork() const;
    const std::optional<SimulatedNetwork::Showing>& showing() const;

    void SetBannerShown(int code, bool shown) { bannerShown_[Slot(code)] = shown; }
    /// The network whose banner is on screen (0: none).
    int bannerNetwork() const { return bannerShown_[0] ? 1 : (bannerShown_[1] ? 2 : 0); }

    int requests(int code, AdKind kind) const { return requests_[Slot(code)][static_cast<size_t>(kind)]; }
    /// Requests to network `code` that asked for personalised ads.
    int personalisedRequests(int code) const { return personalisedRequests_[Slot(code)]; }
    int shown(AdKind kind) const { return shown_[static_cast<size_t>(kind)]; }
    /// Reward videos shown so far.
    int videosShown() const { return shown(AdKind::Rewarded); }
    bool playing() const { return showingNetwork() != 0; }
    double now() const { return now_; }

    /// Called at the end of every BeginFrame, after both networks' notices of the frame.
    std::function<void()> afterNotices;

    void BeginFrame(Engine& engine) override;

private:
    static size_t Slot(int code) { return code == 2 ? 1u : 0u; }
    std::unique_ptr<SimulatedNetwork> first_;
    std::unique_ptr<SimulatedNetwork> second_;
    std::array<std::mt19937, 2> draws_;
    std::array<std::array<int, kAdKindCount>, 2> requests_{};
    std::array<int, 2> personalisedRequests_{};
    std::array<int, kAdKindCount> shown_{};
    std::array<bool, 2> bannerShown_{};
    double now_ = 0.0;
    // Network 2 keeps a reward video loaded on its own; a failed load is tried again later.
    double nextSelfLoadAt_ = 0.0;
    static constexpr double kSelfLoadRetrySeconds = 30.0;
};

} // namespace engine
