// The command line's network switches reach the game's web services.
#include <gtest/gtest.h>

#include "app/game.h"
#include "app/options.h"
#include "engine/web/web_client.h"
#include "support/fixture.h"

namespace {

// One row of the table: the two switches as given, and the answer the game must then report.
struct NetworkFlagCase {
    bool offline;
    bool online;
    bool reachable;
};

class NetworkFlagsTest : public ::testing::TestWithParam<NetworkFlagCase> {};

TEST_P(NetworkFlagsTest, ForceWhatTheGameTakesTheNetworkToBe) {
    const NetworkFlagCase c = GetParam();
    testing_support::TempDir dir;
    app::Options options = testing_support::PlainGameOptions();
    options.headless = true;
    options.dataDir = dir.path().string();
    options.offline = c.offline;
    options.online = c.online;
    // Declared after dir, so the game is destroyed first, while its data directory still exists.
    app::Game game(options);
    const auto* reachability = game.engine().GetModule<engine::Reachability>();
    ASSERT_NE(reachability, nullptr);
    EXPECT_EQ(reachability->IsReachable(), c.reachable);
    // A headless run fetches like a windowed one.
    const auto* web = game.engine().GetModule<engine::WebClient>();
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->inFlight(), 0);
}

// Each row sets exactly one switch and expects the answer to follow it: {true, false, false} is
// offline alone and so not reachable.
INSTANTIATE_TEST_SUITE_P(Flags, NetworkFlagsTest,
                         ::testing::Values(NetworkFlagCase{true, false, false},
                                           NetworkFlagCase{false, true, true}));

} // namespace
