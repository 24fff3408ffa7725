#include "engine/settings/settings_store.h"

#include <chrono>
#include <climits>
#include <mutex>
#include <optional>
#include <system_error>

#include <fmt/format.h>

#include "engine/settings/store_file.h"
#include "engine/settings/store_sql.h"

namespace engine {

namespace fs = std::filesystem;
using namespace store_file;
using namespace store_sql;

namespace {

constexpr const char* kFileName = "settings.db";
// Only a store that stays busy this long is worth telling anyone about.
constexpr double kBusyReportSeconds = 5.0;
// How often Flush tries to open for writing a file another process held at open. Each try opens
// and checks the small file without waiting on its lock, well under a frame.
constexpr std::chrono::seconds kRetryWritableEvery{1};
constexpr const char* kBusyProblem = "Progress is not being saved: another program keeps the save file busy";
constexpr const char* kForeignProblem =
    "Progress will not be saved: the save file is laid out for another version of the game";
constexpr const char* kMovedAsideNotice = "The save file was damaged; it was put aside and a new one started";
// Stored in the type column and compared on every read, so both words must match the CHECK
// constraint in Schema().
constexpr const char* kIntType = "int";
constexpr const char* kStringType = "string";

// The one statement that needs more of a table than its columns' names: a unique key.
constexpr const char* kUpsertSql =
    "INSERT INTO settings(key, type, int_value, text_value) VALUES(?1, ?2, ?3, ?4) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, int_value = excluded.int_value, "
    "text_value = excluded.text_value";

enum SettingsStatement : size_t { kGet, kUpsert, kHas, kDelete, kAll };

const StoreTable& SettingsTable() {
    static const StoreTable table{
        "settings",
        {"key", "type", "int_value", "text_value"},
        "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL "
        "CHECK(type IN ('int','string')), int_value INTEGER, text_value TEXT)",
        {
            "SELECT type, int_value, text_value FROM settings WHERE key = ?1",
            kUpsertSql,
            "SELECT 1 FROM settings WHERE key = ?1",
            "DELETE FROM settings WHERE key = ?1",
            "SELECT key, type, int_value, text_value FROM settings ORDER BY key",
        },
        kUpsertSql,
    };
    return table;
}

/// A stored integer as the game sees it: one outside 32 bits is pinned to the nearer end.
int Clamped(long long value) {
    if (value > INT_MAX) {
        return INT_MAX;
    }
    return value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

std::mutex g_currentMutex;
SettingsStore* g_current = nullptr;
std::atomic<std::uint64_t> g_changes = 0;
std::unique_ptr<SettingsStore> g_fallback;

} // namespace

const std::vector<const StoreTable*>& SettingsStore::FileTables() {
    static const std::vector<const StoreTable*> tables{&SettingsTable(), &EventLog::Table(),
                                                       &NotificationSchedule::Table()};
    return tables;
}

SettingsStore::SettingsStore(sqlite3* db, fs::path file, bool persistent, bool readOnly)
    : connection_(db, readOnly), file_(std::move(file)), persistent_(persistent) {}

SettingsStore::~SettingsStore() {
    {
        std::lock_guard lock(g_currentMutex);
        if (g_current == this) {
            g_current = nullptr;
            ++g_changes;
        }
    }
    {
        std::lock_guard lock(connection_.Mutex());
        batchDepth_ = 0;
        if (!pending_.empty() && retryWritable_) {
            // A lock held since the store opened may be gone by now; it may be waited out here.
            RetryWritable(kOpenBusyTimeoutMs);
            if (connection_.ReadOnly()) {
                Logger()->error("{} settings change(s) could not be saved: the save file stayed busy",
                                pending_.size());
            }
        }
        if (connection_.Db() && !pending_.empty() && !connection_.ReadOnly()) {
            // The last chance: no frame is waiting any more, so another process's commit may be waited out.
            sqlite3_busy_timeout(connection_.Db(), kOpenBusyTimeoutMs);
            FlushLocked();
            if (!pending_.empty()) {
                Logger()->error("{} settings change(s) could not be saved: {}", pending_.size(),
                                problem_.empty() ? std::string("the save file stayed busy") : problem_);
            }
        }
    }
}

std::unique_ptr<SettingsStore> SettingsStore::OpenInMemory() {
    Attempt attempt = OpenChecked(":memory:", OpenMode::Memory, FileTables());
    if (attempt.verdict != Verdict::Ok) {
        Logger()->error("could not open an in-memory settings store: {}", attempt.reason);
    }
    std::unique_ptr<SettingsStore> store(new SettingsStore(attempt.db, {}, false, false));
    store->Prepare();
    return store;
}

std::unique_ptr<SettingsStore> SettingsStore::InMemoryBecause(const std::string& why,
                                                              const std::string& notice) {
    auto store = OpenInMemory();
    store->ReportProblem("Progress will not be saved: " + why, true);
    store->notice_ = notice;
    return store;
}

std::unique_ptr<SettingsStore> SettingsStore::Open(const fs::path& dataDir) {
    std::string notice;
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec || !fs::is_directory(dataDir, ec)) {
        return InMemoryBecause(fmt::format("the data directory cannot be used ({}: {})", dataDir.string(),
                                           ec ? ec.message() : "not a directory"),
                               notice);
    }

    const fs::path file = dataDir / kFileName;
    Attempt attempt = OpenChecked(file.string(), OpenMode::ReadWrite, FileTables());
    if (attempt.verdict == Verdict::Unusable) {
        // Only here, a file SQLite cannot read, is the player's save put aside.
        Logger()->warn("settings database {} is unusable: {}; starting a fresh one", file.string(),
                       attempt.reason);
        if (MoveAside(file)) {
            notice = kMovedAsideNotice;
            attempt = OpenChecked(file.string(), OpenMode::ReadWrite, FileTables());
        }
    }
    if (attempt.verdict == Verdict::Ok) {
        std::unique_ptr<SettingsStore> store(new SettingsStore(attempt.db, file, true, false));
        store->notice_ = notice;
        if (store->Prepare()) {
            return store;
        }
        // Columns of the right names that still do not serve our statements (a key that is not
        // unique, say): somebody else's layout, read as far as it goes and never written.
        attempt.db = nullptr;
        attempt.verdict = Verdict::Foreign;
        attempt.reason = "its tables are laid out differently";
        store.reset();
    }
    if (attempt.verdict == Verdict::Unusable) {
        return InMemoryBecause(fmt::format("a fresh save file cannot be started ({})", attempt.reason),
                               notice);
    }

    // The file is sound but cannot be written (or could not be opened just now, or is laid out
    // for another version): show the player's progress if it can at least be read, and never
    // move it.
    const std::string why = attempt.reason;
    const bool busy = attempt.verdict == Verdict::Busy;
    std::string problem;
    if (busy) {
        problem = fmt::format("{} ({})", kBusyProblem, why);
    } else if (attempt.verdict == Verdict::Foreign) {
        problem = fmt::format("{} ({})", kForeignProblem, why);
    } else {
        problem = fmt::format("Progress will not be saved: the save file cannot be written ({})", why);
    }
    std::error_code exists;
    if (fs::exists(file, exists)) {
        if (auto store = OpenForReading(file, busy, why, std::move(problem))) {
            return store;
        }
    }
    if (attempt.verdict == Verdict::Foreign) {
        return InMemoryBecause(
            fmt::format("the save file is laid out for another version of the game ({})", why), notice);
    }
    return InMemoryBecause(fmt::format("the save file cannot be opened ({}: {})", file.string(), why),
                           notice);
}

std::unique_ptr<SettingsStore> SettingsStore::OpenForReading(const fs::path& file, bool busy,
                                                             const std::string& why, std::string problem) {
    // The lock was already waited on once; a reader it keeps out is better served by the
    // immutable view at once than by a second wait.
    Attempt reading = OpenChecked(file.string(), OpenMode::ReadOnly, FileTables(),
                                  busy ? kFrameBusyTimeoutMs : kOpenBusyTimeoutMs);
    // A read that keeps to the locks always sees the last commit.
    bool current = reading.verdict == Verdict::Ok;
    if (reading.verdict != Verdict::Ok && reading.verdict != Verdict::Unusable) {
        reading = OpenChecked(file.string(), OpenMode::Immutable, FileTables());
        // The immutable view reads the main file alone: commits still in a WAL, or a commit
        // being written beside its journal, are not in it.
        current = !HasJournal(file);
    }
    if (reading.verdict != Verdict::Ok) {
        Logger()->error("cannot read settings database {} either: {}", file.string(), reading.reason);
        return nullptr;
    }
    std::unique_ptr<SettingsStore> store(new SettingsStore(reading.db, file, true, true));
    store->Prepare();
    if (busy && !current) {
        problem = fmt::format("Progress will not be saved: another program had the save file open when "
                              "the game started ({})",
                              why);
    }
    store->ReportProblem(problem, !busy || !current);
    // Every set made meanwhile was made from the player's real values, so once the other process
    // lets go they may all be written. Sets made from a view that may be older than the file
    // could undo the other process's commits: never written.
    store->retryWritable_ = busy && current;
    store->nextRetry_ = std::chrono::steady_clock::now() + kRetryWritableEvery;
    return store;
}

// Returns the registered store or, without one, an in-memory store made on first use and kept for
// later calls. The lock covers only the lookup, so a registered store must outlive the use of the
// returned reference.
SettingsStore& SettingsStore::Current() {
    std::lock_guard lock(g_currentMutex);
    if (g_current) {
        return *g_current;
    }
    if (!g_fallback) {
        Logger()->warn("no settings store was set; using one in memory, nothing will be saved");
        g_fallback = OpenInMemory();
    }
    return *g_fallback;
}

std::uint64_t SettingsStore::Changes() {
    return g_changes.load(std::memory_order_relaxed);
}

void SettingsStore::SetCurrent(SettingsStore* store) {
    std::lock_guard lock(g_currentMutex);
    g_current = store;
    ++g_changes;
}

bool SettingsStore::Prepare() {
    if (!connection_.Db()) {
        return false;
    }
    StoreConnection::Statements statements;
    const bool ok =
        StoreConnection::Prepare(connection_.Db(), connection_.ReadOnly(), FileTables(), statements);
    connection_.AdoptStatements(std::move(statements));
    return ok;
}

void SettingsStore::RetryWritable(int busyTimeoutMs) {
    if (!retryWritable_ || !connection_.ReadOnly()) {
        return;
    }
    Attempt attempt = OpenChecked(file_.string(), OpenMode::ReadWrite, FileTables(), busyTimeoutMs);
    if (attempt.verdict == Verdict::Busy) {
        return; // still held: the next try comes soon
    }
    StoreConnection::Statements statements;
    if (attempt.verdict == Verdict::Ok &&
        !StoreConnection::Prepare(attempt.db, false, FileTables(), statements)) {
        StoreConnection::Finalize(statements);
        sqlite3_close_v2(attempt.db);
        attempt.db = nullptr;
        attempt.verdict = Verdict::Foreign;
        attempt.reason = "its tables are laid out differently";
    }
    if (attempt.verdict != Verdict::Ok) {
        // Something other than the lock now stands in the way. Mid-session the file is never
        // moved aside, whatever it turned into: the session stays read-only.
        retryWritable_ = false;
        ReportProblem(
            fmt::format("Progress will not be saved: the save file cannot be written ({})", attempt.reason),
            true);
        return;
    }
    connection_.Replace(attempt.db, std::move(statements), false);
    persistent_ = true;
    retryWritable_ = false;
    busySince_ = 0.0;
    Logger()->info("the save file {} can be written again; saving the {} change(s) made meanwhile",
                   file_.string(), pending_.size());
    problem_.clear();
    FlushLocked();
}

sqlite3_stmt* SettingsStore::Statement(size_t which) const {
    return connection_.Statement(SettingsTable(), which);
}

void SettingsStore::ReportProblem(const std::string& problem, bool error) {
    // A failing flush is repeated on later calls with the same text; only a change of problem
    // reaches the log.
    if (problem == problem_) {
        return;
    }
    problem_ = problem;
    if (error) {
        Logger()->error("{}", problem);
    } else {
        Logger()->warn("{}", problem);
    }
}

std::optional<long long> SettingsStore::StoredInt(std::string_view key, bool& found) {
    found = false;
    sqlite3_stmt* stmt = Statement(kGet);
    if (!stmt) {
        return std::nullopt;
    }
    StatementUse use(stmt);
    if (!BindText(stmt, 1, key) || sqlite3_step(stmt) != SQLITE_ROW) {
        return std::nullopt;
    }
    found = true;
    if (ColumnView(stmt, 0) != kIntType) {
        return std::nullopt;
    }
    return sqlite3_column_int64(stmt, 1);
}

void SettingsStore::Stage(std::string_view key, std::optional<Entry> value) {
    ++g_changes;
    auto it = pending_.find(key);
    if (it == pending_.end()) {
        bool found = false;
        const std::optional<long long> old = StoredInt(key, found);
        if (old && (*old < INT_MIN || *old > INT_MAX)) {
            // Not silent: the log keeps the number the file held for anyone repairing it.
            Logger()->warn("replacing {}'s stored {}, which does not fit 32 bits", key, *old);
        }
        it = pending_.emplace(std::string(key), Pending{}).first;
    }
    it->second.value = std::move(value);
    if (batchDepth_ == 0) {
        FlushLocked();
    }
}

void SettingsStore::FlushLocked() {
    if (pending_.empty() || batchDepth_ > 0 || connection_.ReadOnly() || !connection_.Db()) {
        return;
    }
    sqlite3_stmt* upsert = Statement(kUpsert);
    sqlite3_stmt* remove = Statement(kDelete);
    if (!upsert || !remove) {
        return;
    }
    // Everything pending goes in one transaction, so a batch retried later with newer sets
    // still lands whole.
    int rc = connection_.Exec("BEGIN IMMEDIATE", "begin");
    bool ok = rc == SQLITE_OK;
    for (auto it = pending_.begin(); ok && it != pending_.end(); ++it) {
        const std::string& key = it->first;
        const std::optional<Entry>& value = it->second.value;
        sqlite3_stmt* stmt = value ? upsert : remove;
        StatementUse use(stmt);
        if (!BindText(stmt, 1, key)) {
            ok = false;
            rc = SQLITE_TOOBIG;
            break;
        }
        if (value) {
            const bool isInt = value->type == Entry::Type::Int;
            BindText(stmt, 2, isInt ? kIntType : kStringType);
            if (isInt) {
                sqlite3_bind_int64(stmt, 3, value->intValue);
                sqlite3_bind_null(stmt, 4);
            } else {
                sqlite3_bind_null(stmt, 3);
                if (!BindText(stmt, 4, value->text)) {
                    ok = false;
                    rc = SQLITE_TOOBIG;
                    break;
                }
            }
        }
        rc = connection_.Step(stmt, (value ? "set " : "delete ") + key);
        ok = rc == SQLITE_DONE;
    }
    if (ok) {
        rc = connection_.Exec("COMMIT", "commit");
        ok = rc == SQLITE_OK;
    }
    if (!ok) {
        // Taken before the rollback, which resets the connection's message.
        const std::string detail = Describe(connection_.Db(), rc);
        if (!sqlite3_get_autocommit(connection_.Db())) {
            sqlite3_exec(connection_.Db(), "ROLLBACK", nullptr, nullptr, nullptr);
        }
        const int primary = rc & 0xff;
        if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
            const double now = NowSeconds();
            if (busySince_ == 0.0) {
                busySince_ = now;
            } else if (now - busySince_ >= kBusyReportSeconds) {
                ReportProblem("Progress is not being saved: another program keeps the save file busy", false);
            }
        } else if (primary == SQLITE_CONSTRAINT) {
            // A column another version added that must be filled in and has no default.
            ReportProblem(fmt::format("{} ({})", kForeignProblem, detail), true);
        } else {
            ReportProblem(fmt::format("Progress is not being saved: {}", sqlite3_errstr(rc)), true);
        }
        return;
    }
    pending_.clear();
    busySince_ = 0.0;
    if (persistent_ && !problem_.empty()) {
        Logger()->info("progress is being saved again");
        problem_.clear();
    }
}

void SettingsStore::Flush() {
    std::lock_guard lock(connection_.Mutex());
    if (retryWritable_) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= nextRetry_) {
            nextRetry_ = now + kRetryWritableEvery;
            RetryWritable(kFrameBusyTimeoutMs);
        }
    }
    FlushLocked();
}

size_t SettingsStore::PendingWrites() {
    std::lock_guard lock(connection_.Mutex());
    return pending_.size();
}

std::string SettingsStore::SaveProblem() {
    std::lock_guard lock(connection_.Mutex());
    return problem_;
}

std::string SettingsStore::Notice() {
    std::lock_guard lock(connection_.Mutex());
    if (problem_.empty()) {
        return notice_;
    }
    // The player needs the what, not the path and error code in parentheses (those are logged).
    return problem_.substr(0, problem_.find(" ("));
}

void SettingsStore::SetWriteHookForTesting(WriteHook hook) {
    std::lock_guard lock(connection_.Mutex());
    connection_.SetWriteHook(std::move(hook));
}

SettingsStore::Batch::Batch(SettingsStore& store) : store_(store) {
    std::lock_guard lock(store_.connection_.Mutex());
    ++store_.batchDepth_;
}

SettingsStore::Batch::~Batch() {
    std::lock_guard lock(store_.connection_.Mutex());
    if (store_.batchDepth_ > 0 && --store_.batchDepth_ == 0) {
        store_.FlushLocked();
    }
}

int SettingsStore::GetInt(std::string_view key, int def) {
    ++reads_;
    std::lock_guard lock(connection_.Mutex());
    if (auto it = pending_.find(key); it != pending_.end()) {
        const auto& value = it->second.value;
        return value && value->type == Entry::Type::Int ? value->intValue : def;
    }
    bool found = false;
    const std::optional<long long> value = StoredInt(key, found);
    if (!value) {
        return def;
    }
    const int clamped = Clamped(*value);
    if (clamped != *value && reportedOutOfRange_.insert(std::string(key)).second) {
        Logger()->warn("{} holds {}, which does not fit 32 bits; reading {} instead", key, *value, clamped);
    }
    return clamped;
}

void SettingsStore::SetInt(std::string_view key, int value) {
    std::lock_guard lock(connection_.Mutex());
    Entry entry;
    entry.type = Entry::Type::Int;
    entry.intValue = value;
    Stage(key, std::move(entry));
}

std::string SettingsStore::GetString(std::string_view key, std::string_view def) {
    ++reads_;
    std::lock_guard lock(connection_.Mutex());
    if (auto it = pending_.find(key); it != pending_.end()) {
        const auto& value = it->second.value;
        return value && value->type == Entry::Type::String ? value->text : std::string(def);
    }
    sqlite3_stmt* stmt = Statement(kGet);
    if (!stmt) {
        return std::string(def);
    }
    StatementUse use(stmt);
    if (!BindText(stmt, 1, key) || sqlite3_step(stmt) != SQLITE_ROW) {
        return std::string(def);
    }
    if (ColumnView(stmt, 0) != kStringType) {
        return std::string(def);
    }
    return ColumnText(stmt, 2);
}

void SettingsStore::SetString(std::string_view key, std::string_view value) {
    if (value.size() > static_cast<size_t>(INT_MAX)) {
        Logger()->error("value of {} bytes is too large to store", value.size());
        return;
    }
    std::lock_guard lock(connection_.Mutex());
    Entry entry;
    entry.type = Entry::Type::String;
    entry.text = std::string(value);
    Stage(key, std::move(entry));
}

bool SettingsStore::HasKey(std::string_view key) {
    ++reads_;
    std::lock_guard lock(connection_.Mutex());
    if (auto it = pending_.find(key); it != pending_.end()) {
        return it->second.value.has_value();
    }
    sqlite3_stmt* stmt = Statement(kHas);
    if (!stmt) {
        return false;
    }
    StatementUse use(stmt);
    return BindText(stmt, 1, key) && sqlite3_step(stmt) == SQLITE_ROW;
}

void SettingsStore::DeleteKey(std::string_view key) {
    std::lock_guard lock(connection_.Mutex());
    Stage(key, std::nullopt);
}

std::vector<SettingsStore::Entry> SettingsStore::All() {
    ++reads_;
    std::lock_guard lock(connection_.Mutex());
    std::map<std::string, Entry> merged;
    if (sqlite3_stmt* stmt = Statement(kAll)) {
        StatementUse use(stmt);
        int rc = SQLITE_OK;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            Entry entry;
            entry.key = ColumnText(stmt, 0);
            if (ColumnView(stmt, 1) == kIntType) {
                entry.type = Entry::Type::Int;
                const sqlite3_int64 value = sqlite3_column_int64(stmt, 2);
                entry.intValue = Clamped(value);
                if (entry.intValue != value) {
                    entry.outOfRange = value;
                }
            } else {
                entry.type = Entry::Type::String;
                entry.text = ColumnText(stmt, 3);
            }
            std::string key = entry.key;
            merged.emplace(std::move(key), std::move(entry));
        }
        if (rc != SQLITE_DONE) {
            Logger()->error("could not list the settings: {}", Describe(connection_.Db(), rc));
        }
    }
    for (const auto& [key, pending] : pending_) {
        if (pending.value) {
            Entry entry = *pending.value;
            entry.key = key;
            merged[key] = std::move(entry);
        } else {
            merged.erase(key);
        }
    }
    std::vector<Entry> entries;
    entries.reserve(merged.size());
    for (auto& [key, entry] : merged) {
        entries.push_back(std::move(entry));
    }
    return entries;
}

} // namespace engine
