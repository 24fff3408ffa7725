/*
 * Puts the settings store through failures of its disk, its file and its neighbours, and checks
 * that values stay usable in the session and that saved data survives. Faults that need lower
 * privileges or limits run in a forked child, which sends what it saw back through a pipe while
 * the parent breaks and mends the directory. Other tests hold a write lock through a second SQLite
 * connection, or have a hook answer in place of a write. Log lines are collected to check what is
 * reported and how often. The last test covers the lock that keeps a data directory to one holder.
 */
#include "engine/settings/settings_store.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <spdlog/sinks/base_sink.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/log.h"

namespace fs = std::filesystem;
using engine::SettingsStore;

namespace {

// Keeps each log message in memory so that a test can count the lines containing some text.
class LineSink : public spdlog::sinks::base_sink<std::mutex> {
public:
    std::vector<std::string> lines;
    int Containing(const std::string& part) {
        // The base class holds this same mutex while it calls sink_it_, so the list cannot grow
        // during the count.
        std::lock_guard lock(mutex_);
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(part) != std::string::npos;
        }));
    }

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        // Copied into a string of its own, because the payload is just a view of a buffer that
        // belongs to the logging call.
        lines.emplace_back(msg.payload.data(), msg.payload.size());
    }
    // Nothing is buffered, so there is nothing to flush.
    void flush_() override {}
};

// Gives each test an empty directory and a sink on the "settings" log.
class StoreFaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "steelrail-faults-XXXXXX").string();
        // mkdtemp writes the chosen name over the X characters in place, so it needs a writable
        // string, and `pattern` is the real path only after the call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        sink_ = std::make_shared<LineSink>();
        engine::Log("settings")->sinks().push_back(sink_);
    }
    void TearDown() override {
        // The logger outlives the test, so the sink has to be taken off again or it would go on
        // collecting lines from later tests.
        auto& sinks = engine::Log("settings")->sinks();
        sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
        std::error_code ec;
        // A test that stopped halfway may have left the directory read-only, and its files could
        // not then be deleted. Errors go into `ec`, so cleaning up does not throw.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
    }

    // Looks at the names directly inside the directory for the ".corrupt-" mark; true when none
    // has it.
    bool NoFileMovedAside() {
        return std::none_of(fs::directory_iterator(dir_), fs::directory_iterator(), [](const auto& item) {
            return item.path().filename().string().find(".corrupt-") != std::string::npos;
        });
    }

    fs::path dir_;
    std::shared_ptr<LineSink> sink_;
};

/// What a process opening the store saw, handed back from a child through a pipe.
struct Seen {
    // The defaults are also the answer when the child fails: -1 is not the 99 expected in the
    // session and 1e9 ms is over any limit, so a lost answer cannot pass the fault cases. The
    // struct crosses the pipe as raw bytes, so it must hold plain values, no strings or pointers.
    bool persistent = false;
    bool readOnly = false;
    int coinsAtOpen = -1;
    int coinsInSession = -1;
    bool problemShown = false;
    double setMs = 1e9;
};

/// Runs `body` in a child (so privileges and limits it changes stay there) and returns its answer.
Seen InChild(const std::function<Seen()>& body) {
    int fds[2];
    if (pipe(fds) != 0) {
        return {};
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const Seen seen = body();
        // The struct is small enough to go through a pipe in one write, so anything shorter counts
        // as a failure.
        const bool sent = write(fds[1], &seen, sizeof seen) == static_cast<ssize_t>(sizeof seen);
        // _exit ends the child without running the exit handlers and static destructors it copied
        // from the test program, and without flushing copied output a second time.
        _exit(sent ? 0 : 1);
    }
    // The parent's copy of the write end must go before the read: while it stays open, a child
    // that died without answering would leave the read waiting for ever.
    close(fds[1]);
    Seen seen;
    if (read(fds[0], &seen, sizeof seen) != static_cast<ssize_t>(sizeof seen)) {
        seen = {};
    }
    close(fds[0]);
    // Once this returns the child is gone, along with its locks and open files, so the caller can
    // mend and reopen the directory.
    waitpid(pid, nullptr, 0);
    return seen;
}

/// The root user writes through any file mode, so the read-only cases give the child up to
/// "nobody" first. True when the child now runs without root's powers.
bool DropRoot(const fs::path& dir) {
    // Any other user is already bound by file modes, so nothing needs to change.
    if (geteuid() != 0) {
        return true;
    }
    const passwd* nobody = getpwnam("nobody");
    if (!nobody) {
        return false;
    }
    // The files are handed over first, while the process may still do so. As their owner, "nobody"
    // is then held by the owner bits that the read-only cases set.
    for (const auto& item : fs::recursive_directory_iterator(dir)) {
        if (chown(item.path().c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
            return false;
        }
    }
    // The order matters, and && keeps it: the group has to change before the user, because after
    // setuid the process may no longer change its group.
    return chown(dir.c_str(), nobody->pw_uid, nobody->pw_gid) == 0 && setgid(nobody->pw_gid) == 0 &&
           setuid(nobody->pw_uid) == 0;
}

/// Opens the store, reads the balance, then sets it the way a result does, timing the set.
Seen OpenAndSpend(const fs::path& dir, const std::function<void(SettingsStore&)>& before = {}) {
    Seen seen;
    auto store = SettingsStore::Open(dir);
    if (before) {
        // Runs after the open and before the first read, so a fault installed here hits the set
        // and not the opening.
        before(*store);
    }
    seen.persistent = store->IsPersistent();
    seen.readOnly = store->IsReadOnly();
    // With -1 as the default, a balance that could not be read differs from any the test stores.
    seen.coinsAtOpen = store->GetInt("totalCoins", -1);
    // The clock covers SetInt alone. Opening the store, and any waiting it does when it closes, is
    // left out.
    const auto start = std::chrono::steady_clock::now();
    store->SetInt("totalCoins", 99);
    seen.setMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // Read from the same open store, so this tells what the session sees, whether or not the value
    // reached the disk.
    seen.coinsInSession = store->GetInt("totalCoins", -1);
    seen.problemShown = !store->SaveProblem().empty();
    return seen;
}

// One fault with its two sides and the answer it must give. The last four fields are compared with
// the fields of the same meaning in Seen.
struct FaultCase {
    const char* name;
    /// Breaks the data directory in the parent; the returned function mends it again.
    std::function<std::function<void()>(const fs::path& dir)> breakIt;
    /// The child's side: may drop privileges, limit itself, or hold things, then opens the store.
    std::function<Seen(const fs::path& dir)> open;
    bool persistent;
    bool readOnly;
    int coinsAtOpen;
    bool problemShown;
};

// For faults made wholly inside the child: it breaks nothing, and there is nothing to mend.
std::function<void()> Nothing(const fs::path&) {
    return [] {
    };
}

// Every case starts from a stored balance of 1250 and sets 99 under the fault. The session must
// see 99, while the file must keep its name and still hold 1250 afterwards.
TEST_F(StoreFaultTest, AHealthyFileIsNeverMovedAsideAndTheSessionKeepsItsValues) {
    const std::vector<FaultCase> cases{
        {"ReadOnlyFile",
         [](const fs::path& dir) {
             fs::permissions(dir / "settings.db", fs::perms::owner_read | fs::perms::group_read);
             return [dir] {
                 fs::permissions(dir / "settings.db", fs::perms::owner_read | fs::perms::owner_write);
             };
         },
         [](const fs::path& dir) { return DropRoot(dir) ? OpenAndSpend(dir) : Seen{}; }, true, true, 1250,
         true},
        {"ReadOnlyDirectory",
         [](const fs::path& dir) {
             // Read and execute let the directory be listed and entered, but no file can be
             // created in it, not even the journal SQLite would place beside the database.
             fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
             return [dir] {
                 fs::permissions(dir, fs::perms::owner_all);
             };
         },
         [](const fs::path& dir) { return DropRoot(dir) ? OpenAndSpend(dir) : Seen{}; }, true, true, 1250,
         true},
        {"OutOfFileDescriptors", Nothing,
         [](const fs::path& dir) {
             // The sanitizers check some calls through a pipe, which a process out of descriptors
             // cannot make: the same failing open (a directory where the file should be) goes
             // through those checks first, while descriptors are still free.
             fs::create_directories(dir / "warm-up" / "settings.db");
             SettingsStore::Open(dir / "warm-up").reset();
             fs::remove_all(dir / "warm-up");
             // A low limit keeps the loop below short: it copies descriptor 0 until dup fails, and
             // by then none is left for the store to open its file with.
             rlimit limit{64, 64};
             setrlimit(RLIMIT_NOFILE, &limit);
             std::vector<int> hogs;
             for (int fd; (fd = dup(0)) >= 0;) {
                 hogs.push_back(fd);
             }
             auto store = SettingsStore::Open(dir);
             // Freed again before the store is questioned. The case still expects it not to be
             // persistent and the balance to read as -1, so the failed open lasts for the session.
             for (int fd : hogs) {
                 close(fd);
             }
             Seen seen;
             seen.persistent = store->IsPersistent();
             seen.readOnly = store->IsReadOnly();
             seen.coinsAtOpen = store->GetInt("totalCoins", -1);
             store->SetInt("totalCoins", 99);
             seen.coinsInSession = store->GetInt("totalCoins", -1);
             seen.problemShown = !store->SaveProblem().empty();
             // This case does not time its set; 0 replaces the default of 1e9, which would fail
             // the time check.
             seen.setMs = 0.0;
             return seen;
         },
         false, false, -1, true},
        {"WriteLockedByAnotherConnection", Nothing,
         [](const fs::path& dir) {
             sqlite3* other = nullptr;
             sqlite3_open((dir / "settings.db").c_str(), &other);
             // BEGIN IMMEDIATE takes the write lock at once but lets others read, so the store
             // still finds 1250 and fails only when it writes.
             sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
             // Busy only matters once it lasts: a moment's wait is not worth a message. The
             // store's last flush at close waits a while and then gives up, as the lock stays.
             Seen seen = OpenAndSpend(dir);
             // The store has been closed by now, inside the call above, with the lock held to the
             // end. Its 99 therefore never reached the file.
             sqlite3_close_v2(other);
             return seen;
         },
         true, false, 1250, false},
        {"DiskFull", Nothing,
         [](const fs::path& dir) {
             return OpenAndSpend(dir, [](SettingsStore& store) {
                 // Each write is answered with "disk full", so the store can read the file but not
                 // change it.
                 store.SetWriteHookForTesting([](std::string_view) { return SQLITE_FULL; });
             });
         },
         true, false, 1250, true},
    };

    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty directory, so no files or modes remain from the one
        // before.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // The store is a temporary that closes at the end of this statement, so 1250 is on disk
        // and the file is free before the fault is made.
        SettingsStore::Open(dir_)->SetInt("totalCoins", 1250);
        const auto mend = c.breakIt(dir_);
        const Seen seen = InChild([&] { return c.open(dir_); });
        // Done before any check, so the directory is usable for the reopen below and for the next
        // case whatever the checks say.
        mend();
        EXPECT_EQ(seen.persistent, c.persistent);
        EXPECT_EQ(seen.readOnly, c.readOnly);
        EXPECT_EQ(seen.coinsAtOpen, c.coinsAtOpen) << "the player must see the real balance";
        EXPECT_EQ(seen.coinsInSession, 99) << "the session lost the value it just set";
        EXPECT_EQ(seen.problemShown, c.problemShown);
        EXPECT_LT(seen.setMs, 100.0) << "a set waited on the store";
        EXPECT_TRUE(NoFileMovedAside());
        // Reads the mended file in the parent: 1250 shows that it was left whole and that the
        // child's 99 did not slip in.
        EXPECT_EQ(SettingsStore::Open(dir_)->GetInt("totalCoins"), 1250);
    }
}

// Holds the write lock while values are set in nested batches and outside them, then lets go and
// expects all of them in the file.
TEST_F(StoreFaultTest, ABusyWriteIsRetriedLaterAndABatchLandsWhole) {
    auto store = SettingsStore::Open(dir_);
    store->SetInt("coins", 10);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir_ / "settings.db").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        SettingsStore::Batch batch(*store);
        store->SetInt("coins", 260);
        {
            SettingsStore::Batch inner(*store);
            store->SetInt("stars", 3);
        }
        // The two are coins and stars. The end of the inner batch must not try to write, or the
        // group could reach the file in halves.
        EXPECT_EQ(store->PendingWrites(), 2u) << "an inner batch wrote before the outer one ended";
    }
    // Set outside any batch while the lock still holds, so it joins the two already waiting and
    // makes three.
    store->SetString("name", "late");
    EXPECT_EQ(store->PendingWrites(), 3u);
    // The file still holds 10 for coins, so 260 has to come from the waiting writes.
    EXPECT_EQ(store->GetInt("coins"), 260);
    EXPECT_EQ(store->GetString("name"), "late");
    EXPECT_EQ(store->All().size(), 3u);
    store->Flush();
    // A flush that meets the lock must keep all three; dropping them would lose the values without
    // a trace.
    EXPECT_EQ(store->PendingWrites(), 3u);

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    store->Flush();
    EXPECT_EQ(store->PendingWrites(), 0u);
    EXPECT_TRUE(store->SaveProblem().empty());
    // Closed and opened again so that the checks below read the file and not the first store's
    // memory.
    store.reset();
    auto reopened = SettingsStore::Open(dir_);
    EXPECT_EQ(reopened->GetInt("coins"), 260);
    EXPECT_EQ(reopened->GetInt("stars"), 3);
    EXPECT_EQ(reopened->GetString("name"), "late");
}

// A full disk is imitated by a hook and then mended, with one setting switched on, off and on
// again in between.
TEST_F(StoreFaultTest, AWriteThatFailsIsReportedOnceAndSavedWhenTheDiskRecovers) {
    auto store = SettingsStore::Open(dir_);
    int failing = 1;
    // The hook refers to `failing` itself, so setting it to 0 later makes the same hook let writes
    // through.
    store->SetWriteHookForTesting([&failing](std::string_view) { return failing ? SQLITE_FULL : SQLITE_OK; });
    store->SetInt("CheckForSounds", 1);
    store->SetInt("CheckForSounds", 0);
    store->SetInt("CheckForSounds", 1);
    EXPECT_EQ(store->GetInt("CheckForSounds"), 1) << "the sound switch forgot the player's choice";
    EXPECT_NE(store->SaveProblem(), "");
    // Three sets fail, but one line is enough: the log must not repeat the problem for each of
    // them.
    EXPECT_EQ(sink_->Containing("not being saved"), 1);
    failing = 0;
    store->Flush();
    EXPECT_EQ(store->SaveProblem(), "");
    store.reset();
    EXPECT_EQ(SettingsStore::Open(dir_)->GetInt("CheckForSounds"), 1);
}

// The largest 32-bit value is 2147483647, so 3000000000 has to be put into the file with plain
// SQL, as SetInt takes an int.
TEST_F(StoreFaultTest, AValueOutsideThirtyTwoBitsReadsAsTheDefaultEverywhereAndIsReplacedAloud) {
    SettingsStore::Open(dir_)->SetInt("totalCoins", 5);
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open((dir_ / "settings.db").c_str(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw, "UPDATE settings SET int_value = 3000000000 WHERE key = 'totalCoins'",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);

    auto store = SettingsStore::Open(dir_);
    EXPECT_EQ(store->GetInt("totalCoins"), 0);
    // The caller's default is used, not a fixed 0 and not a number cut down to 32 bits.
    EXPECT_EQ(store->GetInt("totalCoins", 7), 7);
    const auto all = store->All();
    ASSERT_EQ(all.size(), 1u);
    // The list agrees with GetInt and gives 0, while outOfRange keeps the number that was really
    // in the file.
    EXPECT_EQ(all[0].intValue, 0);
    EXPECT_EQ(all[0].outOfRange, 3000000000LL);
    EXPECT_EQ(sink_->Containing("does not fit 32 bits"), 1) << "logged once, not on every read";
    store->SetInt("totalCoins", 250);
    // By now two lines must carry the old number, so replacing it has to be logged as well as
    // finding it.
    EXPECT_EQ(sink_->Containing("3000000000"), 2) << "the old number was overwritten without a word";
    EXPECT_EQ(store->GetInt("totalCoins"), 250);
}

// Tries the lock from a second process, then from the holder's own process, and once more after it
// is released.
TEST_F(StoreFaultTest, OneGamePerDataDirectory) {
    std::string why;
    auto held = engine::DataDirLock::Acquire(dir_, why);
    ASSERT_NE(held, nullptr) << why;

    const Seen other = InChild([this] {
        std::string reason;
        Seen seen;
        // problemShown is borrowed to carry the answer: true when the lock was refused and the
        // reason names the directory.
        seen.problemShown = engine::DataDirLock::Acquire(dir_, reason) == nullptr &&
                            reason.find(dir_.string()) != std::string::npos;
        return seen;
    });
    EXPECT_TRUE(other.problemShown) << "a second process was let in";
    EXPECT_EQ(engine::DataDirLock::Acquire(dir_, why), nullptr) << "a second open in the same process";

    held.reset();
    const Seen after = InChild([this] {
        std::string reason;
        Seen seen;
        // Here `persistent` carries the answer: true when the child got the lock, which it gives
        // back at the end of this statement.
        seen.persistent = engine::DataDirLock::Acquire(dir_, reason) != nullptr;
        return seen;
    });
    EXPECT_TRUE(after.persistent) << "the lock outlived its holder";
}

} // namespace
