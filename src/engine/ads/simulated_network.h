#pragma once

#include <array>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace engine {

/// The kinds of advertisement a network serves.
enum class AdKind { Interstitial = 0, Rewarded = 1, Banner = 2, AppOpen = 3 };
inline constexpr int kAdKindCount = 4;

/// One notice of an ad network, as its SDK raises them.
struct AdEvent {
    enum class Type { Loaded, LoadFailed, Opened, Impression, Rewarded, Closed, FailedToOpen };
    AdKind kind = AdKind::Interstitial;
    Type type = Type::Loaded;
};
using AdListener = std::function<void(const AdEvent&)>;

/// One simulated ad network. Loads take a while and succeed or fail as told; a shown full-screen
/// ad raises opened and impression at once, and a video ends by itself after its length (or is
/// closed early by the player). Time is the caller's: `Advance` raises what is due by then.
///
/// A network built with its own thread raises every notice from that thread, as some phone SDKs
/// do; `Advance` hands the due notices to it and returns once they are raised, so a run stays
/// reproducible while the listener still meets them off the caller's thread.
class SimulatedNetwork {
public:
    explicit SimulatedNetwork(bool ownThread);
    ~SimulatedNetwork();
    SimulatedNetwork(const SimulatedNetwork&) = delete;
    SimulatedNetwork& operator=(const SimulatedNetwork&) = delete;

    /// Set before the first notice; called on the network's own thread when it has one.
    void SetListener(AdListener listener) { listener_ = std::move(listener); }
    /// A network that raises the reward notice after the closed notice, a frame later.
    bool rewardAfterClose = false;

    /// Starts loading one ad of `kind`; `fills` decides the outcome, raised at `now + latency`.
    /// A load already under way for the kind is left alone.
    void Load(AdKind kind, double now, double latency, bool fills);
    bool Loading(AdKind kind) const { return loading_[Index(kind)].has_value(); }
    bool Ready(AdKind kind) const { return ready_[Index(kind)]; }
    /// Forgets a loaded ad of `kind` (a destroyed SDK handle).
    void Discard(AdKind kind) { ready_[Index(kind)] = false; }

    /// Shows the loaded full-screen ad of `kind`: opened and impression now; a video (`length` > 0)
    /// closes itself at `now + length`, earning the reward when `watched`. Returns false (and
    /// raises failed-to-open) when nothing of that kind is loaded or another ad is on screen.
    bool Show(AdKind kind, double now, double length, bool watched);
    /// The player closes the ad on screen: a video closed before its end earns nothing.
    void CloseShowing(double now);

    struct Showing {
        AdKind kind;
        double startedAt;
        double endsAt; // 0: no end of its own (an interstitial waits for its close button)
    };
    const std::optional<Showing>& showing() const { return showing_; }

    /// Raises every notice due by `now`, in time order.
    void Advance(double now);

private:
    static size_t Index(AdKind kind) { return static_cast<size_t>(kind); }
    struct Due {
        double at;
        AdEvent event;
    };
    void Schedule(double at, AdEvent event) { due_.push_back({at, event}); }
    void Raise(const std::vector<AdEvent>& events);
    void ThreadMain();

    AdListener listener_;
    std::array<std::optional<double>, kAdKindCount> loading_{};
    std::array<bool, kAdKindCount> ready_{};
    std::optional<Showing> showing_;
    bool showingWatched_ = false;
    std::vector<Due> due_;

    // The network's own thread: the batch it is to raise, and whether it has.
    bool ownThread_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<AdEvent> batch_;
    bool batchPending_ = false;
    bool stop_ = false;
};

} // namespace engine
