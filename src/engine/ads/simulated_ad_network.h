#pragma once

#include <functional>
#include <vector>

#include "engine/core/engine.h"

namespace engine {

/// Stands in for a phone ad network: a reward video plays for a while and then reports whether
/// it was watched to the end. The outcome and length are settings that tests and scripts choose.
/// The result is handed over on a later frame, as a real network's events arrive between frames.
class SimulatedAdNetwork : public EngineModule {
public:
    enum class Outcome { Watched, Closed, Unavailable };

    Outcome rewardOutcome = Outcome::Watched;
    double videoSeconds = 5.0; // unscaled: a video plays on while the game is frozen

    /// Starts a reward video. Returns false when none can be shown (the callback is not called).
    bool ShowRewardVideo(std::function<void(bool rewarded)> done);
    bool playing() const { return !pending_.empty(); }
    int videosShown() const { return shown_; }

    void BeginFrame(Engine& engine) override;

private:
    struct Pending {
        double endsAt;
        bool rewarded;
        std::function<void(bool)> done;
    };
    std::vector<Pending> pending_;
    int shown_ = 0;
    double now_ = 0.0;
};

} // namespace engine
