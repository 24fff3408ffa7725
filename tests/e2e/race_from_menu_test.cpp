// A player's way through the menu into a race: the entry fee is paid on the race page, the
// autopilot races and wins, and the saved balance holds the fee taken and the prize paid.

#include <algorithm>
#include <csignal>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include "ads/ad_manager.h"
#include "engine/settings/settings_store.h"
#include "race/race_content.h"
#include "run/points_lost.h"
#include "state/prefs.h"
#include "support/fixture.h"

namespace {

using nlohmann::json;

/// Menu, mode page, race page: the first race's button is pressed with `coins` saved.
const char* const kToTheFirstRace = R"(
0 await BTN_PLAY 60
0.5 click BTN_PLAY
0 await BTN_MULTIPLAYER 10
0.5 click BTN_MULTIPLAYER
0 await BTN_500 10
0.5 click BTN_500
)";

app::Options RaceOptions(const testing_support::TempDir& dir, double seconds) {
    app::Options options = testing_support::PlainGameOptions();
    options.autopilot = true;
    options.dataDir = dir.path().string();
    options.seconds = seconds;
    return options;
}

TEST(RaceFromMenuTest, TheFeeIsPaidOnTheRacePageAndAWinPaysThatRacesPrize) {
    const RaceTerms& first = RaceContent::Get().races.at(0);
    const int start = first.fee + 700; // room for a penalty or two after the fee
    testing_support::TempDir dir;
    const std::vector<json> states =
        testing_support::PlayScript(RaceOptions(dir, 600), std::string(kToTheFirstRace) + R"(
0 await BTN_PLAY 20
1 state
1 click BTN_PLAY
0 await Home 400
1 state
2 quit
)",
                                    [start] {
                                        prefs::SetInt("TutorialComplete", 1);
                                        prefs::SetInt(keys::totalCoins, start);
                                    });
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0]["scene"], "TrainSelectionPage");
    EXPECT_EQ(states[0]["total_coins"], start - first.fee) << "the fee is taken on the race page";

    const json& end = states[1];
    EXPECT_EQ(end["scene"], "MultiPlayerMode");
    EXPECT_EQ(end["result"], "LevelComplete");
    EXPECT_EQ(end["winner"], "player");
    // Outside the campaign a missed horn and a signal run cost coins, in a race too.
    const int penalty = end["horns_missed"].get<int>() * rule_costs::kHornCoins +
                        end["signals_run"].get<int>() * rule_costs::kSignalCoins;
    const int expected = start - first.fee + first.prize - penalty;
    EXPECT_EQ(end["total_coins"], expected);
    auto store = engine::SettingsStore::Open(dir.path());
    EXPECT_EQ(store->GetInt(keys::totalCoins), expected);
}

TEST(RaceFromMenuTest, WithoutEnoughCoinsTheRacePageSaysSoAndTakesNothing) {
    const int start = RaceContent::Get().races.at(0).fee - 1;
    testing_support::TempDir dir;
    const std::vector<json> states =
        testing_support::PlayScript(RaceOptions(dir, 60), std::string(kToTheFirstRace) + R"(
1.5 state
2 quit
)",
                                    [start] {
                                        AdManager::ClearToasts();
                                        prefs::SetInt("TutorialComplete", 1);
                                        prefs::SetInt(keys::totalCoins, start);
                                    });
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0]["scene"], "GameUI");
    EXPECT_EQ(states[0]["page"], 4) << "the player stays on the race page";
    EXPECT_EQ(states[0]["total_coins"], start);
    const std::vector<std::string>& toasts = AdManager::RecentToasts();
    EXPECT_NE(std::find(toasts.begin(), toasts.end(), "Not Enough Coins...Play Career Mode"), toasts.end());
    auto store = engine::SettingsStore::Open(dir.path());
    EXPECT_EQ(store->GetInt(keys::totalCoins), start);
}

/// Leaving before the race has started gives the fee back, from the train page and from the
/// opponent search alike; the balance on disk is the one the player started with.
TEST(RaceFromMenuTest, LeavingBeforeTheRaceStartsReturnsTheFee) {
    const RaceTerms& first = RaceContent::Get().races.at(0);
    const int start = first.fee + 300;
    const struct {
        const char* what;
        const char* leave;
    } ways[] = {
        {"back from the train page", R"(
0 await BTN_PLAY 20
1 state
1 click BTN_BACK
0 await BTN_500 20
1 state
1 quit
)"},
        {"leave during the opponent search", R"(
0 await BTN_PLAY 20
1 state
1 click BTN_PLAY
0 await DisconnectButton 60
0.5 click DisconnectButton
0 await BTN_MULTIPLAYER 30
1 state
1 quit
)"},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        testing_support::TempDir dir;
        const std::vector<json> states = testing_support::PlayScript(
            RaceOptions(dir, 200), std::string(kToTheFirstRace) + way.leave, [start] {
                prefs::SetInt("TutorialComplete", 1);
                prefs::SetInt(keys::totalCoins, start);
            });
        ASSERT_EQ(states.size(), 2u);
        EXPECT_EQ(states[0]["total_coins"], start - first.fee) << "the fee is taken on the race page";
        EXPECT_EQ(states[1]["scene"], "GameUI");
        EXPECT_EQ(states[1]["total_coins"], start);
        auto store = engine::SettingsStore::Open(dir.path());
        EXPECT_EQ(store->GetInt(keys::totalCoins), start);
        EXPECT_FALSE(store->HasKey(keys::RaceFeeHeld));
    }
}

/// The game killed on the train page, its race's fee paid and the race not started: the next
/// session gives the fee back before anything else, and a race that then starts directly pays no
/// prize for a fee it never took.
TEST(RaceFromMenuTest, AFeePaidBeforeAKillIsReturnedAtTheNextStart) {
    const RaceTerms& first = RaceContent::Get().races.at(0);
    const int start = first.fee + 300;
    testing_support::TempDir dir;
    {
        auto store = engine::SettingsStore::Open(dir.path());
        store->SetInt("TutorialComplete", 1);
        store->SetInt(keys::totalCoins, start);
    }
    const std::string script = (dir.path() / "to-the-train-page.txt").string();
    std::ofstream(script) << kToTheFirstRace << "0 await BTN_PLAY 20\n0.5 state\n";
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        const int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, STDERR_FILENO);
        const std::string dataDir = dir.path().string();
        execl(STEELRAIL_BINARY, STEELRAIL_BINARY, "--ad-kinds", "rewarded", "--ad-latency", "0",
              "--ad-video-seconds", "5", "--consent", "no", "--headless", "--autopilot", "--seconds", "120",
              "--data-dir", dataDir.c_str(), "--script", script.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::string line;
    char c = 0;
    while (read(out[0], &c, 1) == 1 && c != '\n') {
        line += c;
    }
    kill(child, SIGKILL); // on the train page, between the fee and the race
    int status = 0;
    waitpid(child, &status, 0);
    close(out[0]);
    const json onTheTrainPage = json::parse(line, nullptr, false);
    ASSERT_FALSE(onTheTrainPage.is_discarded()) << line;
    EXPECT_EQ(onTheTrainPage["scene"], "TrainSelectionPage");
    EXPECT_EQ(onTheTrainPage["total_coins"], start - first.fee);
    {
        auto store = engine::SettingsStore::Open(dir.path());
        ASSERT_EQ(store->GetInt(keys::totalCoins), start - first.fee) << "the kill left the fee taken";
    }

    app::Options options = RaceOptions(dir, 400);
    options.scene = "MultiPlayerMode";
    const std::vector<json> states =
        testing_support::PlayScript(options, "0 state\n0 await Home 400\n1 state\n1 quit\n");
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0]["total_coins"], start) << "returned as the game started";
    EXPECT_EQ(states[1]["result"], "LevelComplete");
    const int penalty = states[1]["horns_missed"].get<int>() * rule_costs::kHornCoins +
                        states[1]["signals_run"].get<int>() * rule_costs::kSignalCoins;
    EXPECT_EQ(states[1]["total_coins"], start - penalty) << "a race entered without its fee pays no prize";
}

} // namespace
