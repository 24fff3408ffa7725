/*
 * Breaks the save file in several ways and checks both what SettingsStore answers during the
 * session and what a reopened store finds on disk. The faults come from file permissions, a write
 * hook, raw SQL, and locks held by a second SQLite connection or a forked process. Steps that
 * would spoil the test process, such as giving up root or using up descriptors, run in a child
 * that hands back a Seen through a pipe. Stores are closed before they are reopened, so the last
 * checks read the file and not memory. The closing tests cover DataDirLock, which keeps a data
 * directory to one holder.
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
#include <thread>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/log.h"
#include "engine/settings/data_dir_lock.h"
#include "engine_support/line_sink.h"

namespace fs = std::filesystem;
using engine::SettingsStore;

namespace {

// Any name serves: the lock is the application's to name.
constexpr const char* kLockName = "game.lock";

using testing_support::LineSink;

class StoreFaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's in place, so it needs a writable string, and
        // dir_ can be set only afterwards.
        std::string pattern = (fs::temp_directory_path() / "steelrail-faults-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        sink_ = std::make_shared<LineSink>();
        // The logger is shared and outlives the test, so TearDown has to take this sink out again.
        engine::Log("settings")->sinks().push_back(sink_);
    }
    void TearDown() override {
        auto& sinks = engine::Log("settings")->sinks();
        sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
        std::error_code ec;
        // Some tests take write permission from the directory, and nothing could be deleted from
        // it without giving that back. The error_code forms keep a failed cleanup from throwing.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
    }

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
    // Only plain numbers and flags belong here: the struct crosses between processes as raw bytes,
    // and a string's pointer would mean nothing on the other side. Some tests use the flags for
    // answers of their own.
    bool persistent = false;
    bool readOnly = false;
    int coinsAtOpen = -1;
    int coinsInSession = -1;
    bool problemShown = false;
    // So high that a child which never answered also fails the time check.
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
        const bool sent = write(fds[1], &seen, sizeof seen) == static_cast<ssize_t>(sizeof seen);
        // _exit skips the exit handlers and buffered output the child inherited from the test
        // process, which would otherwise run or appear twice.
        _exit(sent ? 0 : 1);
    }
    // Must come before the read: while the parent holds a write end, a child that died without
    // answering would leave it waiting for ever. With it closed the read ends short, and the
    // default Seen is returned.
    close(fds[1]);
    Seen seen;
    if (read(fds[0], &seen, sizeof seen) != static_cast<ssize_t>(sizeof seen)) {
        seen = {};
    }
    close(fds[0]);
    // Waits for the child to be gone, so the files and locks it held are released before the
    // caller goes on.
    waitpid(pid, nullptr, 0);
    return seen;
}

/// The root user writes through any file mode, so the read-only cases give the child up to
/// "nobody" first. True when the child now runs without root's powers.
bool DropRoot(const fs::path& dir) {
    if (geteuid() != 0) {
        return true;
    }
    const passwd* nobody = getpwnam("nobody");
    if (!nobody) {
        return false;
    }
    // Ownership is changed first, while the process is still root, so that the owner's permission
    // bits set by the test are the ones that apply to the child.
    for (const auto& item : fs::recursive_directory_iterator(dir)) {
        if (chown(item.path().c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
            return false;
        }
    }
    // The group goes before the user, because after setuid the process no longer has the right to
    // change its group.
    return chown(dir.c_str(), nobody->pw_uid, nobody->pw_gid) == 0 && setgid(nobody->pw_gid) == 0 &&
           setuid(nobody->pw_uid) == 0;
}

/// Opens the store, reads the balance, then sets it the way a result does, timing the set.
Seen OpenAndSpend(const fs::path& dir, const std::function<void(SettingsStore&)>& before = {}) {
    Seen seen;
    auto store = SettingsStore::Open(dir);
    if (before) {
        before(*store);
    }
    seen.persistent = store->IsPersistent();
    seen.readOnly = store->IsReadOnly();
    seen.coinsAtOpen = store->GetInt("totalCoins", -1);
    const auto start = std::chrono::steady_clock::now();
    store->SetInt("totalCoins", 99);
    seen.setMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    seen.coinsInSession = store->GetInt("totalCoins", -1);
    seen.problemShown = !store->SaveProblem().empty();
    return seen;
}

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

// For faults made wholly inside the child: nothing to break in the parent and nothing to mend.
std::function<void()> Nothing(const fs::path&) {
    return [] {
    };
}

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
             // Without write permission no new file can be made in the directory, so SQLite cannot
             // put its WAL files beside the database.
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
             rlimit limit{64, 64};
             setrlimit(RLIMIT_NOFILE, &limit);
             std::vector<int> hogs;
             // Duplicates standard input until no descriptor number below the limit of 64 is free.
             for (int fd; (fd = dup(0)) >= 0;) {
                 hogs.push_back(fd);
             }
             auto store = SettingsStore::Open(dir);
             // Given back once the open has failed: the rest shows what a store opened that way
             // does with a set.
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
             seen.setMs = 0.0;
             return seen;
         },
         false, false, -1, true},
        {"WriteLockedByAnotherConnection", Nothing,
         [](const fs::path& dir) {
             sqlite3* other = nullptr;
             sqlite3_open((dir / "settings.db").c_str(), &other);
             // Takes the write lock only, so in WAL mode the store can still read 1250, while its
             // own writes find the file busy.
             sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
             // Busy only matters once it lasts: a moment's wait is not worth a message. The
             // store's last flush at close waits a while and then gives up, as the lock stays.
             Seen seen = OpenAndSpend(dir);
             sqlite3_close_v2(other);
             return seen;
         },
         true, false, 1250, false},
        {"DiskFull", Nothing,
         [](const fs::path& dir) {
             return OpenAndSpend(dir, [](SettingsStore& store) {
                 // Every write is answered with SQLITE_FULL, which acts out a full disk without
                 // filling one.
                 store.SetWriteHookForTesting([](std::string_view) { return SQLITE_FULL; });
             });
         },
         true, false, 1250, true},
    };

    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // The store is a temporary, closed at the end of this line, so 1250 is in the file before
        // the fault is made.
        SettingsStore::Open(dir_)->SetInt("totalCoins", 1250);
        const auto mend = c.breakIt(dir_);
        const Seen seen = InChild([&] { return c.open(dir_); });
        // Mended before the checks, because the last one opens the store again in this process and
        // has to find 1250: the child's 99 lived only in its session.
        mend();
        EXPECT_EQ(seen.persistent, c.persistent);
        EXPECT_EQ(seen.readOnly, c.readOnly);
        EXPECT_EQ(seen.coinsAtOpen, c.coinsAtOpen) << "the player must see the real balance";
        EXPECT_EQ(seen.coinsInSession, 99) << "the session lost the value it just set";
        EXPECT_EQ(seen.problemShown, c.problemShown);
        EXPECT_LT(seen.setMs, 100.0) << "a set waited on the store";
        EXPECT_TRUE(NoFileMovedAside());
        EXPECT_EQ(SettingsStore::Open(dir_)->GetInt("totalCoins"), 1250);
    }
}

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
        EXPECT_EQ(store->PendingWrites(), 2u) << "an inner batch wrote before the outer one ended";
    }
    store->SetString("name", "late");
    EXPECT_EQ(store->PendingWrites(), 3u);
    EXPECT_EQ(store->GetInt("coins"), 260);
    EXPECT_EQ(store->GetString("name"), "late");
    // The file holds only coins at this point, so a count of 3 shows that All includes values
    // still waiting.
    EXPECT_EQ(store->All().size(), 3u);
    store->Flush();
    EXPECT_EQ(store->PendingWrites(), 3u);

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    store->Flush();
    EXPECT_EQ(store->PendingWrites(), 0u);
    EXPECT_TRUE(store->SaveProblem().empty());
    store.reset();
    auto reopened = SettingsStore::Open(dir_);
    EXPECT_EQ(reopened->GetInt("coins"), 260);
    EXPECT_EQ(reopened->GetInt("stars"), 3);
    EXPECT_EQ(reopened->GetString("name"), "late");
}

TEST_F(StoreFaultTest, AWriteThatFailsIsReportedOnceAndSavedWhenTheDiskRecovers) {
    auto store = SettingsStore::Open(dir_);
    int failing = 1;
    // The hook holds failing by reference, so setting it to 0 later lets writes through again
    // without replacing the hook.
    store->SetWriteHookForTesting([&failing](std::string_view) { return failing ? SQLITE_FULL : SQLITE_OK; });
    store->SetInt("CheckForSounds", 1);
    store->SetInt("CheckForSounds", 0);
    store->SetInt("CheckForSounds", 1);
    EXPECT_EQ(store->GetInt("CheckForSounds"), 1) << "the sound switch forgot the player's choice";
    EXPECT_NE(store->SaveProblem(), "");
    EXPECT_EQ(sink_->Containing("not being saved"), 1);
    failing = 0;
    store->Flush();
    EXPECT_EQ(store->SaveProblem(), "");
    store.reset();
    EXPECT_EQ(SettingsStore::Open(dir_)->GetInt("CheckForSounds"), 1);
}

TEST_F(StoreFaultTest, AValueOutsideThirtyTwoBitsReadsAsTheNearestEndAndIsReplacedAloud) {
    {
        auto store = SettingsStore::Open(dir_);
        store->SetInt("totalCoins", 5);
        store->SetInt("debt", -5);
    }
    sqlite3* raw = nullptr;
    // The numbers below do not fit the 32-bit int that SetInt takes, so the test writes them past
    // the store with SQL.
    ASSERT_EQ(sqlite3_open((dir_ / "settings.db").c_str(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw,
                           "UPDATE settings SET int_value = 3000000000 WHERE key = 'totalCoins';"
                           "UPDATE settings SET int_value = -4000000000 WHERE key = 'debt'",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);

    auto store = SettingsStore::Open(dir_);
    // The largest balance the game keeps, never the default: a balance read as 0 would be
    // written back as 0 by the next purchase.
    EXPECT_EQ(store->GetInt("totalCoins"), INT_MAX);
    // The default stands in for a missing key; this key exists, so 7 must not come back.
    EXPECT_EQ(store->GetInt("totalCoins", 7), INT_MAX);
    EXPECT_EQ(store->GetInt("debt", 7), INT_MIN);
    const auto all = store->All();
    ASSERT_EQ(all.size(), 2u);
    // All lists keys in order, so debt comes before totalCoins; outOfRange keeps the number the
    // file holds beside the clamped one.
    EXPECT_EQ(all[0].key, "debt");
    EXPECT_EQ(all[0].intValue, INT_MIN);
    EXPECT_EQ(all[0].outOfRange, -4000000000LL);
    EXPECT_EQ(all[1].intValue, INT_MAX);
    EXPECT_EQ(all[1].outOfRange, 3000000000LL);
    EXPECT_EQ(sink_->Containing("does not fit 32 bits"), 2) << "logged once a key, not on every read";
    EXPECT_EQ(sink_->Containing("reading 2147483647 instead"), 1);

    // A purchase takes its price off the clamped balance.
    store->SetInt("totalCoins", store->GetInt("totalCoins") - 100);
    // One mention came with the clamped read and the second comes with the set that replaces it.
    // The new balance is 2147483647 - 100 = 2147483547.
    EXPECT_EQ(sink_->Containing("3000000000"), 2) << "the old number was overwritten without a word";
    EXPECT_EQ(store->GetInt("totalCoins"), INT_MAX - 100);
    store.reset();
    auto reopened = SettingsStore::Open(dir_);
    EXPECT_EQ(reopened->GetInt("totalCoins"), INT_MAX - 100);
    EXPECT_EQ(reopened->All()[1].outOfRange, std::nullopt);
}

/// Another process holding the save file locked: a forked child with its own connection, which
/// takes the lock with `begin` and lets go when told to.
class LockHolder {
public:
    // Two pipes, one each way: over ready the child reports whether it got the lock, and over
    // release it waits to be told to let go.
    LockHolder(const fs::path& file, const char* begin) {
        int ready[2];
        int release[2];
        if (pipe(ready) != 0 || pipe(release) != 0) {
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            // Needed for the parent's close to be noticed: if the child kept its own write end,
            // its read would never see the end of the pipe.
            close(release[1]);
            sqlite3* db = nullptr;
            const bool locked = sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
                                sqlite3_exec(db, begin, nullptr, nullptr, nullptr) == SQLITE_OK;
            const char answer = locked ? 'y' : 'n';
            (void)!write(ready[1], &answer, 1);
            char go = 0;
            (void)!read(release[0], &go, 1); // returns when the parent writes or closes
            // Undoes an open transaction. A statement that committed by itself, like the UPDATE in
            // the test of the older view, is left as it is.
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(db);
            _exit(0);
        }
        close(ready[1]);
        close(release[0]);
        release_ = release[1];
        char answer = 0;
        // Blocks until the child has tried, so by the time the constructor returns the lock is
        // held or locked() is false.
        locked_ = read(ready[0], &answer, 1) == 1 && answer == 'y';
        close(ready[0]);
    }
    // Also covers a test that stops early at a failed ASSERT: the child is still let go and waited
    // for.
    ~LockHolder() { Release(); }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    bool locked() const { return locked_; }
    /// Returns once the child has let go and exited.
    void Release() {
        if (release_ >= 0) {
            // Closing is the signal: the child's read returns at end of file. The -1 values make a
            // second call, such as the destructor's, do nothing.
            close(release_);
            release_ = -1;
        }
        if (pid_ > 0) {
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool locked_ = false;
};

/// A saved store that is not in WAL mode, as an older game or a tool may leave it: there another
/// connection's lock keeps us from reading or writing at all.
void MakeRollbackJournalStore(const fs::path& dir) {
    SettingsStore::Open(dir)->SetInt("totalCoins", 1250);
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "settings.db").c_str(), &raw), SQLITE_OK);
    // Leaving WAL mode works only when no other connection has the file open, so the store above
    // had to be closed first.
    ASSERT_EQ(sqlite3_exec(raw, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);
    ASSERT_FALSE(fs::exists(dir / "settings.db-wal"));
}

TEST_F(StoreFaultTest, ALockHeldAtOpenOnlyDelaysSavingUntilItGoes) {
    // An exclusive lock keeps even readers out; a reserved one (a writer that has not committed
    // yet) lets the store read but not switch the file to WAL.
    for (const char* begin : {"BEGIN EXCLUSIVE", "BEGIN IMMEDIATE"}) {
        SCOPED_TRACE(begin);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        MakeRollbackJournalStore(dir_);

        LockHolder other(dir_ / "settings.db", begin);
        ASSERT_TRUE(other.locked());
        auto store = SettingsStore::Open(dir_);
        EXPECT_TRUE(store->IsPersistent());
        EXPECT_TRUE(store->IsReadOnly());
        EXPECT_EQ(store->GetInt("totalCoins", -1), 1250) << "the player must see the real balance";
        EXPECT_EQ(store->Notice(), "Progress is not being saved: another program keeps the save file busy");
        // This key and the two in the batch make the 3 pending writes checked below; a Flush under
        // the lock must not drop them.
        store->SetInt("totalCoins", 1300);
        {
            SettingsStore::Batch batch(*store);
            store->SetString("name", "waited");
            store->SetInt("stars", 3);
        }
        EXPECT_EQ(store->GetInt("totalCoins"), 1300) << "a set made while waiting is seen at once";
        EXPECT_EQ(store->GetString("name"), "waited");
        store->Flush();
        EXPECT_EQ(store->PendingWrites(), 3u);

        other.Release();
        // The game flushes every frame; the store tries to write again about once a second.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Five seconds leaves room for several of the once-a-second tries, and the loop ends as
        // soon as one succeeds.
        while (store->IsReadOnly() && std::chrono::steady_clock::now() < deadline) {
            store->Flush();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_FALSE(store->IsReadOnly()) << "the store never came back from a lock that went away";
        EXPECT_EQ(store->PendingWrites(), 0u);
        EXPECT_EQ(store->SaveProblem(), "");
        EXPECT_EQ(store->Notice(), "");
        // A purchase made now is saved as usual.
        store->SetInt("train3", 1);
        // Nothing is pending straight after the set: the store is back to writing at once and
        // needs no Flush.
        EXPECT_EQ(store->PendingWrites(), 0u);
        store.reset();

        EXPECT_TRUE(NoFileMovedAside());
        auto reopened = SettingsStore::Open(dir_);
        EXPECT_FALSE(reopened->IsReadOnly());
        EXPECT_EQ(reopened->GetInt("totalCoins"), 1300);
        EXPECT_EQ(reopened->GetString("name"), "waited");
        EXPECT_EQ(reopened->GetInt("stars"), 3);
        EXPECT_EQ(reopened->GetInt("train3"), 1);
    }
}

TEST_F(StoreFaultTest, TheEventLogAndScheduleWriteThroughTheConnectionTheStoreRegains) {
    MakeRollbackJournalStore(dir_);
    LockHolder other(dir_ / "settings.db", "BEGIN IMMEDIATE");
    ASSERT_TRUE(other.locked());
    auto store = SettingsStore::Open(dir_);
    ASSERT_TRUE(store->IsReadOnly());
    // Recorded while the store cannot write, this event is not kept for later: the log read at the
    // end holds level_start alone.
    store->Events().Record("while_locked", "");
    EXPECT_EQ(store->Notifications().Schedule("Daily", "Free coins", 1000.0), 0) << "scheduled read-only";

    other.Release();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (store->IsReadOnly() && std::chrono::steady_clock::now() < deadline) {
        store->Flush();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_FALSE(store->IsReadOnly());
    // The store swapped its connection: the other two stores must write through the new one.
    store->Events().Record("level_start", "2");
    EXPECT_GT(store->Notifications().Schedule("Come back", "Your train waits", 2000.0), 0);
    store.reset();

    auto reopened = SettingsStore::Open(dir_);
    const auto events = reopened->Events().All();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "level_start");
    ASSERT_EQ(reopened->Notifications().All().size(), 1u);
    EXPECT_EQ(reopened->Notifications().All()[0].title, "Come back");
}

TEST_F(StoreFaultTest, SetsMadeWhileLockedAreSavedAtCloseIfTheLockHasGoneByThen) {
    MakeRollbackJournalStore(dir_);
    LockHolder other(dir_ / "settings.db", "BEGIN EXCLUSIVE");
    ASSERT_TRUE(other.locked());
    auto store = SettingsStore::Open(dir_);
    EXPECT_TRUE(store->IsReadOnly());
    store->SetInt("totalCoins", 1300);
    // Returns after the child has exited, so the lock is surely gone when the store closes.
    other.Release();
    store.reset(); // no Flush in between: the close is the last chance
    EXPECT_EQ(SettingsStore::Open(dir_)->GetInt("totalCoins"), 1300);
}

TEST_F(StoreFaultTest, SetsMadeFromAViewOlderThanTheFileAreNeverWritten) {
    {
        auto store = SettingsStore::Open(dir_);
        store->SetInt("totalCoins", 1250);
    }
    // A tool that keeps the file to itself and leaves its last commit in the WAL: the only view
    // left to the store is the main file, which does not have that commit yet.
    LockHolder other(dir_ / "settings.db", "PRAGMA locking_mode=EXCLUSIVE; PRAGMA wal_autocheckpoint=0;"
                                           "UPDATE settings SET int_value = 2000 WHERE key = 'totalCoins'");
    // locking_mode=EXCLUSIVE keeps the lock after the UPDATE has committed, and with automatic
    // checkpoints off the 2000 stays in the WAL while the main file still says 1250.
    ASSERT_TRUE(other.locked());
    auto store = SettingsStore::Open(dir_);
    EXPECT_TRUE(store->IsReadOnly());
    // The store sees 1250 and so holds 1300, a sum worked out from an old balance; writing it
    // would wipe out the 2000.
    store->SetInt("totalCoins", store->GetInt("totalCoins") + 50);
    other.Release();
    // Longer than the roughly one second between tries, so the store gets a chance to write with
    // the lock gone and still has to decline.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    while (std::chrono::steady_clock::now() < until) {
        store->Flush();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(store->IsReadOnly());
    EXPECT_NE(store->SaveProblem(), "");
    store.reset();
    EXPECT_EQ(SettingsStore::Open(dir_)->GetInt("totalCoins"), 2000)
        << "the other program's commit was undone";
}

TEST_F(StoreFaultTest, ALockFileThatCannotBeMadeSaysWhy) {
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    const Seen seen = InChild([this] {
        Seen result;
        if (!DropRoot(dir_)) {
            return result;
        }
        std::string why;
        // The flags carry other answers here: persistent that Acquire gave a lock object,
        // problemShown that the right cause was logged once, readOnly that no line says No such
        // file.
        result.persistent = engine::DataDirLock::Acquire(dir_, kLockName, why) != nullptr;
        // The lines are counted inside the child, because what it logs goes to its own copy of
        // sink_.
        result.problemShown = sink_->Containing("cannot make the lock file") == 1 &&
                              sink_->Containing("Permission denied") == 1;
        result.readOnly = sink_->Containing("No such file") == 0;
        return result;
    });
    EXPECT_TRUE(seen.persistent) << "a folder without a lock file still lets the game run";
    EXPECT_TRUE(seen.problemShown) << "the warning does not name the real cause";
    EXPECT_TRUE(seen.readOnly) << "the warning names the second try's cause";
}

TEST_F(StoreFaultTest, TheLockFileIsTheOneTheApplicationNames) {
    std::string why;
    auto held = engine::DataDirLock::Acquire(dir_, "racer.lock", why);
    ASSERT_NE(held, nullptr) << why;
    EXPECT_TRUE(fs::exists(dir_ / "racer.lock"));
    // held stays alive in the parent while the child asks for the same name, so the child has to
    // get null.
    const Seen other = InChild([this] {
        std::string reason;
        Seen seen;
        seen.problemShown = engine::DataDirLock::Acquire(dir_, "racer.lock", reason) == nullptr;
        return seen;
    });
    EXPECT_TRUE(other.problemShown) << "the named lock did not keep a second process out";
}

TEST_F(StoreFaultTest, OneGamePerDataDirectory) {
    std::string why;
    auto held = engine::DataDirLock::Acquire(dir_, kLockName, why);
    ASSERT_NE(held, nullptr) << why;

    const Seen other = InChild([this] {
        std::string reason;
        Seen seen;
        // The refusal also has to name the directory, so a reader can tell which one is in use.
        seen.problemShown = engine::DataDirLock::Acquire(dir_, kLockName, reason) == nullptr &&
                            reason.find(dir_.string()) != std::string::npos;
        return seen;
    });
    EXPECT_TRUE(other.problemShown) << "a second process was let in";
    // A lock that only told processes apart would let this one through.
    EXPECT_EQ(engine::DataDirLock::Acquire(dir_, kLockName, why), nullptr)
        << "a second open in the same process";

    held.reset();
    const Seen after = InChild([this] {
        std::string reason;
        Seen seen;
        seen.persistent = engine::DataDirLock::Acquire(dir_, kLockName, reason) != nullptr;
        return seen;
    });
    EXPECT_TRUE(after.persistent) << "the lock outlived its holder";
}

} // namespace
