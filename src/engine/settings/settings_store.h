#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/settings/event_log.h"
#include "engine/settings/notification_schedule.h"
#include "engine/settings/store_connection.h"

namespace engine {

/// The persistent key/value store that holds all saved progress. It opens the save file, whose
/// one connection the event log and the notification schedule share (Events(), Notifications()).
///
/// Only 32-bit signed integers and strings are stored. A set is seen by every later read at once
/// and reaches the file in its own transaction, or with the rest of its Batch in one. A write that
/// cannot land now (another process holds the file, the disk is full) never waits: the value is
/// kept in the session and written on a later call. Nothing here throws: a failed read yields the
/// caller's default and a failed write is logged on the "settings" logger.
///
/// Tables and columns the store does not use (a newer game, a tool) are left alone and never make
/// the file count as damaged.
class SettingsStore {
public:
    struct Entry {
        enum class Type { Int, String };
        std::string key;
        Type type = Type::Int;
        /// A stored number that does not fit 32 bits reads as INT_MAX or INT_MIN, whichever is
        /// nearer (then `outOfRange` holds the number itself).
        int intValue = 0;
        std::string text;
        std::optional<long long> outOfRange;
    };

    /// Groups every set made while it lives into one transaction, so a result that touches
    /// several keys is on disk whole or not at all. Nested batches fold into the outermost one.
    class Batch {
    public:
        explicit Batch(SettingsStore& store);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        SettingsStore& store_;
    };

    /// Test seam, called before each write step reaches the file ("begin", "set <key>", "delete
    /// <key>", "commit"). Returning an SQLite error code makes that step fail with it; a hook that
    /// ends the process there shows what a crash at that point leaves on disk.
    using WriteHook = StoreConnection::WriteHook;

    /// Opens (creating if needed) dataDir/"settings.db". Only a file SQLite says is not a
    /// database, or that fails its integrity check, is moved aside to
    /// "settings.db.corrupt-<timestamp>" and a fresh store started (and Notice() tells the player
    /// for the rest of the session). Extra tables and columns are fine. A sound file that cannot be
    /// written (read-only file, directory or mount, full disk) or whose tables lack columns the
    /// store needs is opened read-only, with a SaveProblem(); one that cannot be opened at all (out
    /// of file descriptors) is left alone and the store lives in memory. A file another process
    /// holds locked is opened read-only while the lock lasts: Flush() tries to open it for writing
    /// again about once a second and, once it can, writes every set made meanwhile (unless the
    /// lock let the store read only an older state of the file, from which no set is written).
    /// Never returns null.
    static std::unique_ptr<SettingsStore> Open(const std::filesystem::path& dataDir);

    /// A store that lives only as long as the object (tests, headless runs, fallback).
    static std::unique_ptr<SettingsStore> OpenInMemory();

    /// The store that game code reaches statically. If none was set, an in-memory store is
    /// opened on first use (and a warning logged once), so callers never see a missing store.
    static SettingsStore& Current();
    /// Makes `store` current (not owned). Pass null to drop it again.
    static void SetCurrent(SettingsStore* store);

    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    /// The stored integer, or `def` if the key is missing or holds a string. A stored number
    /// outside 32 bits reads as INT_MAX or INT_MIN (and is logged once per key).
    int GetInt(std::string_view key, int def = 0);
    void SetInt(std::string_view key, int value);
    /// The stored string, or `def` if the key is missing or holds an integer.
    std::string GetString(std::string_view key, std::string_view def = "");
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key);
    void DeleteKey(std::string_view key);
    /// Every entry, sorted by key (byte order, so case-sensitive).
    std::vector<Entry> All();

    /// How many reads (GetInt, GetString, HasKey, All) this store has answered: a frame that
    /// asks the store what it already knew shows up here.
    std::uint64_t Reads() const { return reads_.load(std::memory_order_relaxed); }
    /// Counts every set and delete in any store, and every change of the current store: a reader
    /// that keeps a value needs to read it again only once this has moved on.
    static std::uint64_t Changes();

    /// The analytics events kept in the same file.
    EventLog& Events() { return events_; }
    /// The scheduled local notifications kept in the same file.
    NotificationSchedule& Notifications() { return notifications_; }

    /// Writes what is still waiting (after a busy or failed write). Never blocks for long; the
    /// game calls it once a frame, and every set tries it too. While the file is read-only because
    /// another process held it at open, it also tries (at most once a second) to open it for
    /// writing again.
    void Flush();
    /// Sets that are seen in the session but not on disk yet.
    size_t PendingWrites();

    /// False when the store fell back to memory (nothing will survive the process).
    bool IsPersistent() const { return persistent_; }
    /// True when the file was readable but not writable: progress shows but is not saved (until a
    /// lock another process held at open goes, see Open).
    bool IsReadOnly() const { return connection_.ReadOnly(); }
    /// Empty while saving works; otherwise one line saying why progress is not being saved, with
    /// the technical cause in parentheses at its end, if any.
    std::string SaveProblem();
    /// What the player should be told on screen, empty when nothing: SaveProblem() without its
    /// parenthesised cause while that lasts, otherwise, for the rest of the session, that a damaged
    /// save file was put aside and a new one started.
    std::string Notice();

    void SetWriteHookForTesting(WriteHook hook);
    /// The database file, empty for an in-memory store.
    const std::filesystem::path& FilePath() const { return file_; }

private:
    /// A value waiting to reach the file; no value means the key is being deleted.
    struct Pending {
        std::optional<Entry> value;
    };

    SettingsStore(sqlite3* db, std::filesystem::path file, bool persistent, bool readOnly);

    /// Every table the save file holds, the key/value table first.
    static const std::vector<const StoreTable*>& FileTables();
    /// The store that lives in memory after `Open` found no file to use, saying why.
    static std::unique_ptr<SettingsStore> InMemoryBecause(const std::string& why, const std::string& notice);
    /// The store on a sound file that cannot be written now, read-only, or null when the file
    /// cannot even be read.
    static std::unique_ptr<SettingsStore> OpenForReading(const std::filesystem::path& file, bool busy,
                                                         const std::string& why, std::string problem);

    bool Prepare();
    void RetryWritable(int busyTimeoutMs);
    sqlite3_stmt* Statement(size_t which) const;
    void Stage(std::string_view key, std::optional<Entry> value);
    void FlushLocked();
    void ReportProblem(const std::string& problem, bool error);
    std::optional<long long> StoredInt(std::string_view key, bool& found);

    StoreConnection connection_;
    EventLog events_{connection_};
    NotificationSchedule notifications_{connection_};
    std::filesystem::path file_;
    // Written under the connection's mutex (a retry can make a read-only store writable), read
    // without it.
    std::atomic<bool> persistent_ = false;
    std::atomic<std::uint64_t> reads_ = 0;
    /// Read-only only because another process held the file at open: Flush retries the write path.
    bool retryWritable_ = false;
    std::chrono::steady_clock::time_point nextRetry_;
    std::map<std::string, Pending, std::less<>> pending_;
    int batchDepth_ = 0;
    std::string problem_;
    std::string notice_;
    double busySince_ = 0.0;
    std::set<std::string, std::less<>> reportedOutOfRange_;
};

} // namespace engine
