#include "engine/settings/settings_store.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <ctime>
#include <optional>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <fmt/chrono.h>
#include <fmt/format.h>
#include <sqlite3.h>

#include "engine/core/log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr const char* kFileName = "settings.db";
constexpr const char* kLockName = "steelrail.lock";
// Opening and closing happen outside the frame loop, so they may wait out another process's
// commit (a single-row commit takes well under a millisecond).
constexpr int kOpenBusyTimeoutMs = 2000;
// Sets happen inside a frame: a store held by someone else must not stall it. A set that finds
// the file busy stays pending and is retried on a later call.
constexpr int kFrameBusyTimeoutMs = 2;
// Only a store that stays busy this long is worth telling anyone about.
constexpr double kBusyReportSeconds = 5.0;
// How often Flush tries to open for writing a file another process held at open. Each try opens
// and checks the small file without waiting on its lock, well under a frame.
constexpr std::chrono::seconds kRetryWritableEvery{1};
constexpr const char* kBusyProblem = "Progress is not being saved: another program keeps the save file busy";
constexpr const char* kForeignProblem =
    "Progress will not be saved: the save file is laid out for another version of the game";
constexpr const char* kMovedAsideNotice = "The save file was damaged; it was put aside and a new one started";
constexpr const char* kIntType = "int";
constexpr const char* kStringType = "string";

std::shared_ptr<spdlog::logger> Logger() {
    return Log("settings");
}

struct TableSchema {
    const char* name;
    std::vector<std::string_view> columns;
    const char* create;
};

const std::array<TableSchema, 3>& Schema() {
    static const std::array<TableSchema, 3> tables{{
        {"settings",
         {"key", "type", "int_value", "text_value"},
         "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL "
         "CHECK(type IN ('int','string')), int_value INTEGER, text_value TEXT)"},
        {"events",
         {"name", "param", "at"},
         "CREATE TABLE IF NOT EXISTS events(name TEXT NOT NULL, param TEXT NOT NULL, at REAL NOT NULL)"},
        {"notifications",
         {"id", "title", "body", "fire_at"},
         "CREATE TABLE IF NOT EXISTS notifications(id INTEGER PRIMARY KEY AUTOINCREMENT, title TEXT NOT "
         "NULL, body TEXT NOT NULL, fire_at REAL NOT NULL)"},
    }};
    return tables;
}

// The one statement that needs more of a table than its columns' names: a unique key.
constexpr const char* kUpsertSql =
    "INSERT INTO settings(key, type, int_value, text_value) VALUES(?1, ?2, ?3, ?4) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, int_value = excluded.int_value, "
    "text_value = excluded.text_value";

const char* StatementSql(int which) {
    static constexpr std::array<const char*, 10> sql{
        "SELECT type, int_value, text_value FROM settings WHERE key = ?1",
        kUpsertSql,
        "SELECT 1 FROM settings WHERE key = ?1",
        "DELETE FROM settings WHERE key = ?1",
        "SELECT key, type, int_value, text_value FROM settings ORDER BY key",
        "INSERT INTO events(name, param, at) VALUES(?1, ?2, ?3)",
        "SELECT name, param, at FROM events ORDER BY rowid",
        "INSERT INTO notifications(title, body, fire_at) VALUES(?1, ?2, ?3)",
        "SELECT id, title, body, fire_at FROM notifications ORDER BY fire_at, id",
        "DELETE FROM notifications",
    };
    return sql.at(static_cast<size_t>(which));
}

/// How an attempt to open the file went, which decides what we may do to the file afterwards.
enum class Verdict {
    Ok,
    Unusable,    ///< SQLite cannot read it (not a database, damaged): the only kind moved aside
    Foreign,     ///< a sound database whose tables lack columns we use: read, never written or moved
    Busy,        ///< another process holds it: the file is fine, so it must not be touched
    NotWritable, ///< readable at best (read-only file, directory or mount): never moved
    Failed,      ///< I/O or resource trouble (out of descriptors, disk full): never moved
};

enum class OpenMode { Memory, ReadWrite, ReadOnly, Immutable };

struct Attempt {
    sqlite3* db = nullptr;
    Verdict verdict = Verdict::Ok;
    std::string reason;
};

Verdict Classify(int rc) {
    switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
        return Verdict::Unusable;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Verdict::Busy;
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return Verdict::NotWritable;
    default:
        return Verdict::Failed;
    }
}

std::string Describe(sqlite3* db, int rc) {
    std::string text = fmt::format("{} ({})", db ? sqlite3_errmsg(db) : sqlite3_errstr(rc), rc);
    if (const int err = db ? sqlite3_system_errno(db) : 0; err != 0) {
        text += fmt::format(": {}", std::strerror(err));
    }
    return text;
}

/// A file name as an SQLite URI, for the read-only ways of opening it.
std::string FileUri(const std::string& path, const char* query) {
    std::string uri = "file:";
    for (const char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            uri += fmt::format("%{:02X}", static_cast<unsigned char>(c));
        } else {
            uri += c;
        }
    }
    return uri + "?" + query;
}

/// Runs a statement that returns at most one interesting text value (a pragma answer).
int QueryText(sqlite3* db, const char* sql, std::optional<std::string>& answer) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        return rc;
    }
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        answer = text ? std::string(text) : std::string();
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        }
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int TableColumns(sqlite3* db, const char* table, std::vector<std::string>& columns) {
    sqlite3_stmt* stmt = nullptr;
    int rc =
        sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info(?1) ORDER BY cid", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        return rc;
    }
    sqlite3_bind_text(stmt, 1, table, -1, SQLITE_STATIC);
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        columns.emplace_back(text ? text : "");
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

Attempt Fail(Attempt attempt, Verdict verdict, std::string reason) {
    sqlite3_close_v2(attempt.db);
    attempt.db = nullptr;
    attempt.verdict = verdict;
    attempt.reason = std::move(reason);
    return attempt;
}

/// Opens the database and proves it usable before anyone relies on it: SQLite opens files lazily,
/// so a garbage file only shows itself at the first statement, and damage deeper in the file only
/// through an integrity check. The file is only read until it has proved sound and laid out as we
/// need, so a file rejected here is left exactly as it was.
Attempt OpenChecked(const std::string& path, OpenMode mode, int busyTimeoutMs = kOpenBusyTimeoutMs) {
    Attempt attempt;
    std::string location = path;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (mode == OpenMode::ReadOnly || mode == OpenMode::Immutable) {
        // Immutable is for a WAL file in a directory we cannot write: SQLite cannot make the
        // shared-memory index there, and nothing else can be writing a file nobody may write.
        location = FileUri(path, mode == OpenMode::ReadOnly ? "mode=ro" : "immutable=1");
        flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
    }
    const bool readOnly = mode == OpenMode::ReadOnly || mode == OpenMode::Immutable;
    int rc = sqlite3_open_v2(location.c_str(), &attempt.db, flags, nullptr);
    if (rc != SQLITE_OK) {
        return Fail(attempt, Classify(rc), Describe(attempt.db, rc));
    }
    sqlite3_extended_result_codes(attempt.db, 1);
    sqlite3_busy_timeout(attempt.db, busyTimeoutMs);
    // Until the file has proved sound, closing must neither checkpoint a WAL into it nor delete
    // the WAL: a rejected database is moved aside with its companions exactly as they were.
    sqlite3_db_config(attempt.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    if (mode == OpenMode::ReadWrite && sqlite3_db_readonly(attempt.db, "main") == 1) {
        return Fail(attempt, Verdict::NotWritable, "the file is read-only");
    }
    if (mode != OpenMode::Memory) {
        std::optional<std::string> check;
        rc = QueryText(attempt.db, "PRAGMA quick_check", check);
        if (rc != SQLITE_OK) {
            return Fail(attempt, Classify(rc), Describe(attempt.db, rc));
        }
        if (check != "ok") {
            std::string report = check.value_or("no answer");
            std::replace(report.begin(), report.end(), '\n', ' ');
            return Fail(attempt, Verdict::Unusable, "integrity check: " + report);
        }
    }

    // A table may have more columns than we use (a newer game, a tool): those are left alone. One
    // that lacks a column we use is somebody else's layout, which this version cannot write.
    std::vector<const TableSchema*> absent;
    std::string lacking;
    for (const TableSchema& table : Schema()) {
        std::vector<std::string> columns;
        rc = TableColumns(attempt.db, table.name, columns);
        if (rc != SQLITE_OK) {
            return Fail(attempt, Classify(rc), Describe(attempt.db, rc));
        }
        if (columns.empty()) {
            absent.push_back(&table);
            continue;
        }
        std::string missing;
        for (const std::string_view column : table.columns) {
            if (std::find(columns.begin(), columns.end(), column) == columns.end()) {
                missing += fmt::format("{}{}", missing.empty() ? "" : ", ", column);
            }
        }
        if (!missing.empty()) {
            lacking += fmt::format("{}table '{}' lacks {}", lacking.empty() ? "" : "; ", table.name, missing);
        }
    }
    if (lacking.empty() && !readOnly &&
        std::find(absent.begin(), absent.end(), &Schema()[0]) == absent.end()) {
        sqlite3_stmt* upsert = nullptr;
        rc = sqlite3_prepare_v2(attempt.db, kUpsertSql, -1, &upsert, nullptr);
        sqlite3_finalize(upsert);
        if (rc != SQLITE_OK) {
            const Verdict verdict = Classify(rc);
            // Any plain error here is the layout's (no unique key), not the file's.
            return Fail(attempt, verdict == Verdict::Failed ? Verdict::Foreign : verdict,
                        fmt::format("table 'settings': {}", Describe(attempt.db, rc)));
        }
    }
    if (!lacking.empty()) {
        if (!readOnly) {
            return Fail(attempt, Verdict::Foreign, lacking);
        }
        // Read-only, the statements such a table cannot serve simply stay unprepared.
        Logger()->warn("{}: {}; reading what it can", path, lacking);
    }

    if (mode == OpenMode::ReadWrite) {
        std::optional<std::string> journal;
        rc = QueryText(attempt.db, "PRAGMA journal_mode=WAL", journal);
        if (rc != SQLITE_OK) {
            return Fail(attempt, Classify(rc), Describe(attempt.db, rc));
        }
        if (journal != "wal") {
            Logger()->warn("{}: journal mode is '{}', not WAL", path, journal.value_or("?"));
        }
        std::optional<std::string> ignored;
        rc = QueryText(attempt.db, "PRAGMA synchronous=NORMAL", ignored);
        if (rc != SQLITE_OK) {
            return Fail(attempt, Classify(rc), Describe(attempt.db, rc));
        }
    }
    // Read-only, a missing table means nothing was saved in it yet; its statements stay unprepared.
    for (const TableSchema* table : readOnly ? std::vector<const TableSchema*>{} : absent) {
        rc = sqlite3_exec(attempt.db, table->create, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            return Fail(attempt, Classify(rc), Describe(attempt.db, rc));
        }
    }
    sqlite3_db_config(attempt.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    sqlite3_busy_timeout(attempt.db, kFrameBusyTimeoutMs);
    return attempt;
}

/// Prepares every statement the store uses on `db`. Read-only, a statement whose table is absent
/// or laid out otherwise stays null quietly; read-write, that is an error.
bool PrepareStatements(sqlite3* db, bool readOnly, std::vector<sqlite3_stmt*>& statements, int count) {
    statements.assign(static_cast<size_t>(count), nullptr);
    bool ok = true;
    for (int i = 0; i < count; ++i) {
        const int rc = sqlite3_prepare_v3(db, StatementSql(i), -1, SQLITE_PREPARE_PERSISTENT,
                                          &statements[static_cast<size_t>(i)], nullptr);
        if (rc != SQLITE_OK && !readOnly) {
            Logger()->error("cannot prepare settings statement {}: {}", i, Describe(db, rc));
            ok = false;
        }
    }
    return ok;
}

void FinalizeAll(std::vector<sqlite3_stmt*>& statements) {
    for (sqlite3_stmt* stmt : statements) {
        sqlite3_finalize(stmt);
    }
    statements.clear();
}

/// A stored integer as the game sees it: one outside 32 bits is pinned to the nearer end.
int Clamped(long long value) {
    if (value > INT_MAX) {
        return INT_MAX;
    }
    return value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

std::string Timestamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    return fmt::format("{:%Y%m%d-%H%M%S}", fmt::gmtime(seconds));
}

/// Renames the file with its WAL and shared-memory companions, keeping the three names paired so
/// the copy can still be opened for a post-mortem. Returns false if the main file stayed put.
bool MoveAside(const fs::path& file) {
    const std::string stem = file.string() + ".corrupt-" + Timestamp();
    std::string target = stem;
    std::error_code ec;
    for (int n = 1; fs::exists(target, ec) || fs::exists(target + "-wal", ec); ++n) {
        target = fmt::format("{}-{}", stem, n);
    }
    fs::rename(file, target, ec);
    if (ec) {
        Logger()->error("could not move {} aside: {}", file.string(), ec.message());
        return false;
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        const fs::path companion = file.string() + suffix;
        if (fs::exists(companion, ec)) {
            fs::rename(companion, target + suffix, ec);
            if (ec) {
                // A stale companion next to a fresh database would be read as part of it.
                fs::remove(companion, ec);
            }
        }
    }
    Logger()->warn("moved the unusable settings database aside to {}", target);
    return true;
}

/// True when a WAL or a rollback journal with anything in it lies beside the file.
bool HasJournal(const fs::path& file) {
    for (const char* suffix : {"-wal", "-journal"}) {
        std::error_code ec;
        const auto size = fs::file_size(file.string() + suffix, ec);
        if (!ec && size > 0) {
            return true;
        }
    }
    return false;
}

bool BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    if (text.size() > static_cast<size_t>(INT_MAX)) {
        Logger()->error("value of {} bytes is too large to store", text.size());
        return false;
    }
    // A null data pointer would bind SQL NULL instead of an empty string.
    const char* data = text.data() ? text.data() : "";
    return sqlite3_bind_text(stmt, index, data, static_cast<int>(text.size()), SQLITE_TRANSIENT) == SQLITE_OK;
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    const int size = sqlite3_column_bytes(stmt, column);
    return data ? std::string(data, static_cast<size_t>(size)) : std::string();
}

std::string_view ColumnView(sqlite3_stmt* stmt, int column) {
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    const int size = sqlite3_column_bytes(stmt, column);
    return data ? std::string_view(data, static_cast<size_t>(size)) : std::string_view();
}

/// Resets a cached statement when the caller is done with it, whichever way it leaves.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* stmt) : stmt_(stmt) {}
    ~StatementUse() {
        if (stmt_) {
            sqlite3_reset(stmt_);
            sqlite3_clear_bindings(stmt_);
        }
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* stmt_;
};

double NowSeconds() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(since).count();
}

std::mutex g_currentMutex;
SettingsStore* g_current = nullptr;
std::unique_ptr<SettingsStore> g_fallback;

} // namespace

SettingsStore::SettingsStore(sqlite3* db, fs::path file, bool persistent, bool readOnly)
    : db_(db), file_(std::move(file)), persistent_(persistent), readOnly_(readOnly) {}

SettingsStore::~SettingsStore() {
    {
        std::lock_guard lock(g_currentMutex);
        if (g_current == this) {
            g_current = nullptr;
        }
    }
    {
        std::lock_guard lock(mutex_);
        batchDepth_ = 0;
        if (!pending_.empty() && retryWritable_) {
            // A lock held since the store opened may be gone by now; it may be waited out here.
            RetryWritable(kOpenBusyTimeoutMs);
            if (readOnly_) {
                Logger()->error("{} settings change(s) could not be saved: the save file stayed busy",
                                pending_.size());
            }
        }
        if (db_ && !pending_.empty() && !readOnly_) {
            // The last chance: no frame is waiting any more, so another process's commit may be waited out.
            sqlite3_busy_timeout(db_, kOpenBusyTimeoutMs);
            FlushLocked();
            if (!pending_.empty()) {
                Logger()->error("{} settings change(s) could not be saved: {}", pending_.size(),
                                problem_.empty() ? std::string("the save file stayed busy") : problem_);
            }
        }
    }
    FinalizeAll(statements_);
    sqlite3_close_v2(db_);
}

std::unique_ptr<SettingsStore> SettingsStore::OpenInMemory() {
    Attempt attempt = OpenChecked(":memory:", OpenMode::Memory);
    if (attempt.verdict != Verdict::Ok) {
        Logger()->error("could not open an in-memory settings store: {}", attempt.reason);
    }
    std::unique_ptr<SettingsStore> store(new SettingsStore(attempt.db, {}, false, false));
    store->Prepare();
    return store;
}

std::unique_ptr<SettingsStore> SettingsStore::Open(const fs::path& dataDir) {
    std::string notice;
    auto inMemory = [&notice](const std::string& why) {
        auto store = OpenInMemory();
        store->ReportProblem("Progress will not be saved: " + why, true);
        store->notice_ = notice;
        return store;
    };
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec || !fs::is_directory(dataDir, ec)) {
        return inMemory(fmt::format("the data directory cannot be used ({}: {})", dataDir.string(),
                                    ec ? ec.message() : "not a directory"));
    }

    const fs::path file = dataDir / kFileName;
    Attempt attempt = OpenChecked(file.string(), OpenMode::ReadWrite);
    if (attempt.verdict == Verdict::Unusable) {
        // Only here, a file SQLite cannot read, is the player's save put aside.
        Logger()->warn("settings database {} is unusable: {}; starting a fresh one", file.string(),
                       attempt.reason);
        if (MoveAside(file)) {
            notice = kMovedAsideNotice;
            attempt = OpenChecked(file.string(), OpenMode::ReadWrite);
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
        return inMemory(fmt::format("a fresh save file cannot be started ({})", attempt.reason));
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
        // The lock was already waited on once; a reader it keeps out is better served by the
        // immutable view at once than by a second wait.
        Attempt reading =
            OpenChecked(file.string(), OpenMode::ReadOnly, busy ? kFrameBusyTimeoutMs : kOpenBusyTimeoutMs);
        // A read that keeps to the locks always sees the last commit.
        bool current = reading.verdict == Verdict::Ok;
        if (reading.verdict != Verdict::Ok && reading.verdict != Verdict::Unusable) {
            reading = OpenChecked(file.string(), OpenMode::Immutable);
            // The immutable view reads the main file alone: commits still in a WAL, or a commit
            // being written beside its journal, are not in it.
            current = !HasJournal(file);
        }
        if (reading.verdict == Verdict::Ok) {
            std::unique_ptr<SettingsStore> store(new SettingsStore(reading.db, file, true, true));
            store->Prepare();
            if (busy && !current) {
                problem =
                    fmt::format("Progress will not be saved: another program had the save file open when "
                                "the game started ({})",
                                why);
            }
            store->ReportProblem(problem, !busy || !current);
            // Every set made meanwhile was made from the player's real values, so once the
            // other process lets go they may all be written. Sets made from a view that may be
            // older than the file could undo the other process's commits: never written.
            store->retryWritable_ = busy && current;
            store->nextRetry_ = std::chrono::steady_clock::now() + kRetryWritableEvery;
            return store;
        }
        Logger()->error("cannot read settings database {} either: {}", file.string(), reading.reason);
    }
    if (attempt.verdict == Verdict::Foreign) {
        return inMemory(fmt::format("the save file is laid out for another version of the game ({})", why));
    }
    return inMemory(fmt::format("the save file cannot be opened ({}: {})", file.string(), why));
}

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

void SettingsStore::SetCurrent(SettingsStore* store) {
    std::lock_guard lock(g_currentMutex);
    g_current = store;
}

bool SettingsStore::Prepare() {
    if (!db_) {
        return false;
    }
    return PrepareStatements(db_, readOnly_, statements_, static_cast<int>(Stmt::Count));
}

void SettingsStore::RetryWritable(int busyTimeoutMs) {
    if (!retryWritable_ || !readOnly_) {
        return;
    }
    Attempt attempt = OpenChecked(file_.string(), OpenMode::ReadWrite, busyTimeoutMs);
    if (attempt.verdict == Verdict::Busy) {
        return; // still held: the next try comes soon
    }
    std::vector<sqlite3_stmt*> statements;
    if (attempt.verdict == Verdict::Ok &&
        !PrepareStatements(attempt.db, false, statements, static_cast<int>(Stmt::Count))) {
        FinalizeAll(statements);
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
    FinalizeAll(statements_);
    sqlite3_close_v2(db_);
    db_ = attempt.db;
    statements_ = std::move(statements);
    readOnly_ = false;
    persistent_ = true;
    retryWritable_ = false;
    busySince_ = 0.0;
    Logger()->info("the save file {} can be written again; saving the {} change(s) made meanwhile",
                   file_.string(), pending_.size());
    problem_.clear();
    FlushLocked();
}

sqlite3_stmt* SettingsStore::Statement(Stmt which) {
    const auto index = static_cast<size_t>(which);
    return index < statements_.size() ? statements_[index] : nullptr;
}

int SettingsStore::Step(sqlite3_stmt* stmt, std::string_view step) {
    if (hook_) {
        if (const int rc = hook_(step); rc != SQLITE_OK) {
            return rc;
        }
    }
    return sqlite3_step(stmt);
}

int SettingsStore::Exec(const char* sql, std::string_view step) {
    if (hook_) {
        if (const int rc = hook_(step); rc != SQLITE_OK) {
            return rc;
        }
    }
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
}

void SettingsStore::Write(sqlite3_stmt* stmt, std::string_view what) {
    if (readOnly_) {
        return;
    }
    const int rc = Step(stmt, what);
    if (rc != SQLITE_DONE) {
        Logger()->error("could not {}: {}", what, Describe(db_, rc));
    }
}

void SettingsStore::ReportProblem(const std::string& problem, bool error) {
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
    sqlite3_stmt* stmt = Statement(Stmt::Get);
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
    if (pending_.empty() || batchDepth_ > 0 || readOnly_ || !db_) {
        return;
    }
    sqlite3_stmt* upsert = Statement(Stmt::Upsert);
    sqlite3_stmt* remove = Statement(Stmt::Delete);
    if (!upsert || !remove) {
        return;
    }
    // Everything pending goes in one transaction, so a batch retried later with newer sets
    // still lands whole.
    int rc = Exec("BEGIN IMMEDIATE", "begin");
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
        rc = Step(stmt, (value ? "set " : "delete ") + key);
        ok = rc == SQLITE_DONE;
    }
    if (ok) {
        rc = Exec("COMMIT", "commit");
        ok = rc == SQLITE_OK;
    }
    if (!ok) {
        // Taken before the rollback, which resets the connection's message.
        const std::string detail = Describe(db_, rc);
        if (!sqlite3_get_autocommit(db_)) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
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
    std::lock_guard lock(mutex_);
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
    std::lock_guard lock(mutex_);
    return pending_.size();
}

std::string SettingsStore::SaveProblem() {
    std::lock_guard lock(mutex_);
    return problem_;
}

std::string SettingsStore::Notice() {
    std::lock_guard lock(mutex_);
    if (problem_.empty()) {
        return notice_;
    }
    // The player needs the what, not the path and error code in parentheses (those are logged).
    return problem_.substr(0, problem_.find(" ("));
}

void SettingsStore::SetWriteHookForTesting(WriteHook hook) {
    std::lock_guard lock(mutex_);
    hook_ = std::move(hook);
}

SettingsStore::Batch::Batch(SettingsStore& store) : store_(store) {
    std::lock_guard lock(store_.mutex_);
    ++store_.batchDepth_;
}

SettingsStore::Batch::~Batch() {
    std::lock_guard lock(store_.mutex_);
    if (store_.batchDepth_ > 0 && --store_.batchDepth_ == 0) {
        store_.FlushLocked();
    }
}

int SettingsStore::GetInt(std::string_view key, int def) {
    std::lock_guard lock(mutex_);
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
    std::lock_guard lock(mutex_);
    Entry entry;
    entry.type = Entry::Type::Int;
    entry.intValue = value;
    Stage(key, std::move(entry));
}

std::string SettingsStore::GetString(std::string_view key, std::string_view def) {
    std::lock_guard lock(mutex_);
    if (auto it = pending_.find(key); it != pending_.end()) {
        const auto& value = it->second.value;
        return value && value->type == Entry::Type::String ? value->text : std::string(def);
    }
    sqlite3_stmt* stmt = Statement(Stmt::Get);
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
    std::lock_guard lock(mutex_);
    Entry entry;
    entry.type = Entry::Type::String;
    entry.text = std::string(value);
    Stage(key, std::move(entry));
}

bool SettingsStore::HasKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    if (auto it = pending_.find(key); it != pending_.end()) {
        return it->second.value.has_value();
    }
    sqlite3_stmt* stmt = Statement(Stmt::Has);
    if (!stmt) {
        return false;
    }
    StatementUse use(stmt);
    return BindText(stmt, 1, key) && sqlite3_step(stmt) == SQLITE_ROW;
}

void SettingsStore::DeleteKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    Stage(key, std::nullopt);
}

std::vector<SettingsStore::Entry> SettingsStore::All() {
    std::lock_guard lock(mutex_);
    std::map<std::string, Entry> merged;
    if (sqlite3_stmt* stmt = Statement(Stmt::All)) {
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
            Logger()->error("could not list the settings: {}", Describe(db_, rc));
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

void SettingsStore::RecordEvent(std::string_view name, std::string_view param) {
    std::lock_guard lock(mutex_);
    sqlite3_stmt* stmt = Statement(Stmt::AddEvent);
    if (!stmt) {
        return;
    }
    StatementUse use(stmt);
    if (BindText(stmt, 1, name) && BindText(stmt, 2, param)) {
        sqlite3_bind_double(stmt, 3, NowSeconds());
        Write(stmt, "record an event");
    }
}

std::vector<SettingsStore::Event> SettingsStore::Events() {
    std::lock_guard lock(mutex_);
    std::vector<Event> events;
    sqlite3_stmt* stmt = Statement(Stmt::ListEvents);
    if (!stmt) {
        return events;
    }
    StatementUse use(stmt);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        events.push_back({ColumnText(stmt, 0), ColumnText(stmt, 1), sqlite3_column_double(stmt, 2)});
    }
    return events;
}

long long SettingsStore::ScheduleNotification(std::string_view title, std::string_view body, double fireAt) {
    std::lock_guard lock(mutex_);
    sqlite3_stmt* stmt = Statement(Stmt::AddNotification);
    if (!stmt || readOnly_) {
        return 0;
    }
    StatementUse use(stmt);
    if (!BindText(stmt, 1, title) || !BindText(stmt, 2, body)) {
        return 0;
    }
    sqlite3_bind_double(stmt, 3, fireAt);
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE) {
        Logger()->error("could not schedule a notification: {}", Describe(db_, rc));
        return 0;
    }
    return sqlite3_last_insert_rowid(db_);
}

std::vector<SettingsStore::Notification> SettingsStore::Notifications() {
    std::lock_guard lock(mutex_);
    std::vector<Notification> list;
    sqlite3_stmt* stmt = Statement(Stmt::ListNotifications);
    if (!stmt) {
        return list;
    }
    StatementUse use(stmt);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        list.push_back({sqlite3_column_int64(stmt, 0), ColumnText(stmt, 1), ColumnText(stmt, 2),
                        sqlite3_column_double(stmt, 3)});
    }
    return list;
}

void SettingsStore::CancelNotifications() {
    std::lock_guard lock(mutex_);
    sqlite3_stmt* stmt = Statement(Stmt::ClearNotifications);
    if (!stmt) {
        return;
    }
    StatementUse use(stmt);
    Write(stmt, "cancel the notifications");
}

std::unique_ptr<DataDirLock> DataDirLock::Acquire(const fs::path& dataDir, std::string& why) {
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    const fs::path path = dataDir / kLockName;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // Taken now: the second try below sets errno to its own cause (no such file, most often).
    const int makeError = errno;
    if (fd < 0) {
        // A read-only directory may still hold a lock file a writable run left behind.
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    }
    if (fd < 0) {
        Logger()->warn("cannot make the lock file {}: {}", path.string(), std::strerror(makeError));
        return std::unique_ptr<DataDirLock>(new DataDirLock(-1));
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) {
            why = fmt::format("another game is already running with the data directory {}", dataDir.string());
            return nullptr;
        }
        Logger()->warn("cannot lock {}: {}", path.string(), std::strerror(err));
        return std::unique_ptr<DataDirLock>(new DataDirLock(-1));
    }
    return std::unique_ptr<DataDirLock>(new DataDirLock(fd));
}

DataDirLock::~DataDirLock() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

} // namespace engine
