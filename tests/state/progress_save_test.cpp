/*
 * Checks that a game result reaches the disk whole or not at all, and that coin changes keep the
 * stored balance and the game manager's copy equal. The crash tests seed a store, write one result
 * in a forked child that exits at a chosen write step, then reopen the directory and compare it
 * with the states before and after. Moving that step forward until the child finishes covers every
 * point at which the write could be cut off. The remaining tests cover clamped addition, refused
 * debits and the life of a held race fee.
 */
#include <climits>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/settings/settings_store.h"
#include "state/game_manager.h"
#include "state/game_states.h"
#include "state/prefs.h"
#include "state/progress.h"
#include "support/fixture.h"

namespace {

namespace fs = std::filesystem;
using engine::SettingsStore;
using testing_support::EngineFixture;

using Snapshot = std::map<std::string, std::string>;

/// The keys a result touches, as text so ints and strings compare alike.
Snapshot Read(SettingsStore& store, const std::vector<std::string>& intKeys,
              const std::vector<std::string>& stringKeys) {
    // An absent key gets its own marker, so removing a key, as returning a race fee does, is not
    // mistaken for storing 0.
    Snapshot s;
    for (const auto& key : intKeys) {
        s[key] = store.HasKey(key) ? std::to_string(store.GetInt(key, -999)) : "<none>";
    }
    for (const auto& key : stringKeys) {
        s[key] = store.HasKey(key) ? store.GetString(key) : "<none>";
    }
    return s;
}

std::string Show(const Snapshot& s) {
    std::string out;
    for (const auto& [key, value] : s) {
        out += key + "=" + value + " ";
    }
    return out;
}

// One result to be interrupted. The key lists decide what is compared, and `after` must name
// exactly those keys, since whole snapshots are compared for equality.
struct KillCase {
    const char* name;
    std::vector<std::string> intKeys;
    std::vector<std::string> stringKeys;
    std::function<void()> seed;   ///< the state before the result
    std::function<void()> result; ///< the game's write of the result, as the game makes it
    Snapshot after;               ///< the state once the result is saved
};

// Repeats one result with the kill point one write step later each time. A result of k steps dies
// in rounds 1 to k and finishes in round k + 1, which ends the loop.
class KillAtEveryWriteTest : public EngineFixture {
protected:
    // Two separate exit codes tell a planned death from a finished result; a child that ends in
    // some other way matches neither and fails the test.
    static constexpr int kKilled = 40;
    static constexpr int kFinished = 41;

    /// Runs `result` in a child that dies at its `n`th write step; returns the child's exit code.
    int RunDyingAt(const KillCase& c, int n, const fs::path& dir) {
        const pid_t pid = fork();
        if (pid == 0) {
            // The child opens its own store on the case's directory and makes it current, so the
            // game code under test writes there and not to the fixture's store.
            auto child = SettingsStore::Open(dir);
            SettingsStore::SetCurrent(child.get());
            int steps = 0;
            // Steps are counted from 1, so n = 1 dies at the very first one. Returning 0 lets the
            // write go on.
            child->SetWriteHookForTesting([&steps, n](std::string_view) {
                if (++steps == n) {
                    _exit(kKilled); // no commit, no destructor: what a crash leaves
                }
                return 0;
            });
            c.result();
            // Leaving this way skips destructors, so a finished result must already be on disk
            // without help from closing the store. It also keeps the child from running on into
            // the rest of the tests.
            _exit(kFinished);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        // A child killed by a signal has no exit code and is reported as -1, which the caller
        // rejects.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    void Check(const KillCase& c) {
        const fs::path dir = dataDir.path() / c.name;
        int n = 1;
        for (;; ++n) {
            SCOPED_TRACE("killed at write step " + std::to_string(n));
            // Each round starts from an empty directory, so what a killed child left behind cannot
            // leak into the next one.
            fs::remove_all(dir);
            Snapshot before;
            {
                // The seeded store lives in this block so that it is closed before the child opens
                // the same directory. The fixture's store is made current again first, so the
                // current pointer is not left on a destroyed object.
                auto seeded = SettingsStore::Open(dir);
                SettingsStore::SetCurrent(seeded.get());
                c.seed();
                before = Read(*seeded, c.intKeys, c.stringKeys);
                SettingsStore::SetCurrent(store.get());
            }
            // With equal snapshots the check for "before or after" would pass whatever the child
            // wrote.
            ASSERT_NE(before, c.after) << "the result changes nothing";
            const int code = RunDyingAt(c, n, dir);
            ASSERT_TRUE(code == kKilled || code == kFinished) << "child exit " << code;
            auto reopened = SettingsStore::Open(dir);
            const Snapshot now = Read(*reopened, c.intKeys, c.stringKeys);
            if (code == kFinished) {
                EXPECT_EQ(now, c.after) << Show(now);
                break;
            }
            // For the level win, 350 coins beside the old star count of 1 would match neither
            // snapshot and fail here.
            EXPECT_TRUE(now == before || now == c.after) << "half a result on disk: " << Show(now);
            // Stops the loop if the child keeps dying, for example when a result writes without
            // end.
            ASSERT_LT(n, 100) << "the result never finished";
        }
        // Dying before the first step and between the last step and commit were both tried.
        EXPECT_GE(n, 3);
    }
};

TEST_F(KillAtEveryWriteTest, AResultIsOnDiskWholeOrNotAtAll) {
    const std::vector<KillCase> cases{
        {"LevelWin",
         {keys::StarsGainedInEachLevel(2), std::string(keys::TotalStarsGainedInAllLevels),
          std::string(keys::totalCoins), std::string(keys::TotalLevelsToUnlock)},
         {},
         [] {
             prefs::SetInt(keys::StarsGainedInEachLevel(1), 2);
             prefs::SetInt(keys::StarsGainedInEachLevel(2), 1);
             prefs::SetInt(keys::TotalStarsGainedInAllLevels, 3);
             prefs::SetInt(keys::totalCoins, 100);
             prefs::SetInt(keys::TotalLevelsToUnlock, 2);
         },
         [] {
             // Level 2 goes from 1 star to 3, which lifts the total from 3 to 5. The star counts
             // and the unlock count are passed as final values, while the 250 coins are added to
             // the stored 100.
             progress::SaveLevelWin({2, 3, 5, 250, 3});
         },
         {{keys::StarsGainedInEachLevel(2), "3"},
          {std::string(keys::TotalStarsGainedInAllLevels), "5"},
          {std::string(keys::totalCoins), "350"},
          {std::string(keys::TotalLevelsToUnlock), "3"}}},
        {"EndlessStation",
         {std::string(keys::stationCount), std::string(keys::totalCoins)},
         {},
         [] {
             prefs::SetInt(keys::stationCount, 4);
             prefs::SetInt(keys::totalCoins, 100);
         },
         [] { progress::SaveStationStop(5, 500); },
         {{std::string(keys::stationCount), "5"}, {std::string(keys::totalCoins), "600"}}},
        {"TrainPurchase",
         {std::string(keys::totalCoins), std::string(keys::unlockTrain)},
         {std::string(keys::TRAINS)},
         [] {
             prefs::SetInt(keys::PlayerPref, -1);
             prefs::SetInt(keys::totalCoins, 9000);
             prefs::SetString(keys::TRAINS, "1#0#0#0#0#0#0#0#0#0#0#0#0#0#0");
         },
         [this] {
             // The manager is created inside the child, so its own start-up writes count as steps
             // too and must leave the watched keys as seeded until the purchase lands. The
             // purchase takes 5000 from 9000, and unlocking train 4 counts 10.
             auto* gm = engine->CreateObject("GameManager")->AddComponent<GameManager>();
             gm->RequestToBuyTrain(5000, 4, GAME_STATE::TRAIN_SELECTION);
         },
         {{std::string(keys::totalCoins), "4000"},
          {std::string(keys::unlockTrain), "10"},
          {std::string(keys::TRAINS), "1#0#0#0#1#0#0#0#0#0#0#0#0#0#0"}}},
        // The race page's fee and the note that it is held for a race not yet started.
        {"RaceFeeTaken",
         {std::string(keys::totalCoins), std::string(keys::RaceFeeHeld)},
         {},
         [] { prefs::SetInt(keys::totalCoins, 3000); },
         [] { progress::HoldRaceFee(2500); },
         {{std::string(keys::totalCoins), "500"}, {std::string(keys::RaceFeeHeld), "2500"}}},
        // Backing out: the fee back and the note gone.
        {"RaceFeeReturned",
         {std::string(keys::totalCoins), std::string(keys::RaceFeeHeld)},
         {},
         [] {
             prefs::SetInt(keys::totalCoins, 500);
             prefs::SetInt(keys::RaceFeeHeld, 2500);
         },
         [] { progress::ReturnRaceFee(); },
         {{std::string(keys::totalCoins), "3000"}, {std::string(keys::RaceFeeHeld), "<none>"}}},
    };
    for (const KillCase& c : cases) {
        SCOPED_TRACE(c.name);
        Check(c);
    }
}

TEST(SaturatingAddTest, ClampsAtTheThirtyTwoBitEnds) {
    struct Case {
        int a, b, sum;
    };
    // INT_MAX - 100 + 250 would pass the top by 150 and stops at INT_MAX; INT_MIN + 5 - 10 stops
    // at the bottom in the same way. The two extremes together give -1 with no clamping.
    for (const Case c : {Case{1, 2, 3}, Case{INT_MAX - 100, 250, INT_MAX}, Case{INT_MAX, INT_MAX, INT_MAX},
                         Case{INT_MIN + 5, -10, INT_MIN}, Case{INT_MAX, INT_MIN, -1}}) {
        EXPECT_EQ(prefs::SaturatingAdd(c.a, c.b), c.sum) << c.a << " + " << c.b;
    }
}

class CoinBalanceTest : public EngineFixture {};

TEST_F(CoinBalanceTest, EveryWriteKeepsTheManagersCopyOfTheBalance) {
    prefs::SetInt(keys::totalCoins, 1000);
    // The order matters because each balance builds on the one before: 1000 + 250 = 1250, less 50
    // is 1200, and so on up to 2000.
    const struct {
        const char* what;
        std::function<void()> write;
        int balance;
    } writes[] = {
        {"a credit", [] { progress::AddCoins(250); }, 1250},
        {"a debit", [] { progress::SpendCoins(50); }, 1200},
        {"a refused debit", [] { progress::SpendCoins(5000); }, 1200},
        {"a race fee", [] { progress::HoldRaceFee(1000); }, 200},
        {"the fee returned", [] { progress::ReturnRaceFee(); }, 1200},
        {"a station stop", [] { progress::SaveStationStop(1, 500); }, 1700},
        {"a win",
         [] {
             progress::SaveLevelWin({1, 3, 1, 300, 2});
         },
         2000},
    };
    for (const auto& w : writes) {
        SCOPED_TRACE(w.what);
        // An impossible balance is planted before each write, so a write that does not refresh the
        // copy is caught. This holds for the refused debit too.
        GameManager::totalCoins = -1;
        w.write();
        EXPECT_EQ(progress::Balance(), w.balance);
        EXPECT_EQ(GameManager::totalCoins, w.balance);
    }
}

TEST_F(CoinBalanceTest, ARaceFeeIsHeldOnceKeptWhenTheRaceStartsAndReturnedOtherwise) {
    prefs::SetInt(keys::totalCoins, 6000);
    ASSERT_TRUE(progress::HoldRaceFee(2500));
    // Choosing again before racing pays for the new race only.
    ASSERT_TRUE(progress::HoldRaceFee(5000));
    // The second choice first gives back 2500, making 6000 again, and then takes 5000.
    EXPECT_EQ(progress::Balance(), 1000);
    EXPECT_FALSE(progress::HoldRaceFee(7000)) << "the returned fee and the balance do not cover it";
    EXPECT_EQ(progress::Balance(), 6000) << "a refused choice leaves the earlier fee returned, nothing held";
    EXPECT_FALSE(prefs::HasKey(keys::RaceFeeHeld));
    EXPECT_FALSE(progress::KeepRaceFee()) << "no fee held: a race that pays no prize";

    ASSERT_TRUE(progress::HoldRaceFee(2500));
    // Keeping the fee clears the hold without paying it back, so the return that follows finds
    // nothing and the balance stays at 6000 - 2500 = 3500.
    EXPECT_TRUE(progress::KeepRaceFee());
    EXPECT_EQ(progress::ReturnRaceFee(), 0) << "a race that has started keeps its fee";
    EXPECT_EQ(progress::Balance(), 3500);
}

TEST_F(CoinBalanceTest, RewardsNearTheTopStayAtTheTopAndSpendingNeverGoesNegative) {
    prefs::SetInt(keys::totalCoins, INT_MAX - 100);
    EXPECT_EQ(progress::AddCoins(500), INT_MAX);
    EXPECT_EQ(progress::SaveLevelWin({1, 3, 1, 250, 2}), INT_MAX);
    progress::SaveStationStop(1, 500);
    // Reopening reads the balance back from disk, so the clamped value is shown to be saved and
    // not just returned.
    ReopenStore();
    EXPECT_EQ(prefs::Get(keys::totalCoins), INT_MAX);

    prefs::SetInt(keys::totalCoins, 40);
    EXPECT_FALSE(progress::SpendCoins(50));
    EXPECT_FALSE(progress::SpendCoins(-10)) << "a negative price would pay the player";
    EXPECT_TRUE(progress::SpendCoins(40));
    EXPECT_EQ(prefs::Get(keys::totalCoins), 0);
}

} // namespace
