// Network 2 raises its notices from a thread of its own; the game takes them on the main thread
// through a queue. This file is also built with ThreadSanitizer (test_ads_tsan), which fails the
// run on any unguarded access between the two threads.
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ads/main_thread_queue.h"
#include "engine/ads/simulated_network.h"

namespace {

using engine::AdEvent;
using engine::AdKind;
using Type = engine::AdEvent::Type;

struct Received {
    AdEvent event;
    std::thread::id thread;
};

struct ThreadedNetwork : ::testing::Test {
    ThreadedNetwork() {
        network.rewardAfterClose = true;
        // The listener runs on whichever thread raises the notice, so the id has to be read here,
        // at the push, and not when the queue is emptied.
        network.SetListener([this](const AdEvent& e) { queue.Push({e, std::this_thread::get_id()}); });
    }
    // Empties the queue in order and checks the thread of each notice. Tests also call it just to
    // drop notices, so that the next comparison sees only what came later.
    std::vector<Type> Take() {
        std::vector<Type> types;
        for (const Received& r : queue.TakeAll()) {
            EXPECT_NE(r.thread, std::this_thread::get_id()) << "raised on the network's own thread";
            types.push_back(r.event.type);
        }
        return types;
    }
    // Declared before `network` so that it is destroyed after it: the network's listener pushes
    // into this queue.
    engine::MainThreadQueue<Received> queue;
    engine::SimulatedNetwork network{true};
};

TEST_F(ThreadedNetwork, LoadsAnswerAfterTheirLatencyFromTheNetworksThread) {
    network.Load(AdKind::Interstitial, 0.0, 1.0, true);
    network.Load(AdKind::Banner, 0.0, 1.0, false);
    network.Advance(0.5);
    EXPECT_TRUE(Take().empty()) << "nothing before the latency has passed";
    network.Advance(1.0);
    EXPECT_EQ(Take(), (std::vector<Type>{Type::Loaded, Type::LoadFailed}));
    EXPECT_TRUE(network.Ready(AdKind::Interstitial));
    EXPECT_FALSE(network.Ready(AdKind::Banner));
}

TEST_F(ThreadedNetwork, AWatchedVideosRewardNoticeTrailsItsClosedNoticeByOneAdvance) {
    network.Load(AdKind::Rewarded, 0.0, 0.0, true);
    network.Advance(0.0);
    Take();
    ASSERT_TRUE(network.Show(AdKind::Rewarded, 1.0, 3.0, true));
    network.Advance(1.0);
    EXPECT_EQ(Take(), (std::vector<Type>{Type::Opened, Type::Impression}));
    network.Advance(4.0);
    EXPECT_EQ(Take(), (std::vector<Type>{Type::Closed}));
    // Shown at 1.0 for 3.0 s, the video closes at 4.0; with `rewardAfterClose` set, the reward
    // waits for a later advance.
    network.Advance(4.1);
    EXPECT_EQ(Take(), (std::vector<Type>{Type::Rewarded}));
}

TEST_F(ThreadedNetwork, AVideoClosedEarlyEarnsNothingAndNothingShowsWithoutALoad) {
    EXPECT_FALSE(network.Show(AdKind::Rewarded, 0.0, 3.0, true));
    network.Advance(0.0);
    EXPECT_EQ(Take(), (std::vector<Type>{Type::FailedToOpen}));
    network.Load(AdKind::Rewarded, 0.0, 0.0, true);
    network.Advance(0.0);
    Take();
    ASSERT_TRUE(network.Show(AdKind::Rewarded, 1.0, 3.0, true));
    // Closed at 2.0, two seconds before its end at 4.0. The second advance, to 2.1, gives a
    // trailing reward its chance to appear, so its absence below means something.
    network.CloseShowing(2.0);
    network.Advance(2.0);
    network.Advance(2.1);
    EXPECT_EQ(Take(), (std::vector<Type>{Type::Opened, Type::Impression, Type::Closed}));
}

} // namespace
