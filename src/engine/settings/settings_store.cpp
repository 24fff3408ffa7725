/*
 * Keeps integer and string settings, an event log and scheduled notifications in one SQLite
 * database. A set or delete goes through Stage into pending_, and FlushLocked writes the whole map
 * in a single transaction; reads look in pending_ before the table, so a value still waiting for a
 * busy file is already visible. Events and notifications skip that queue and are written at once.
 * Open decides what backs the store: the file read-write, the file read-only, or memory. Stage,
 * StoredInt and FlushLocked expect their caller to hold mutex_. DataDirLock is independent of the
 * store and keeps two processes from sharing a data directory.
 */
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
// The lock has a file of its own, so moving the database aside does not carry the lock off with
// it.
constexpr const char* kLockName = "steelrail.lock";
// Opening and closing happen outside the frame loop, so they may wait out another process's
// commit (a single-row commit takes well under a millisecond).
constexpr int kOpenBusyTimeoutMs = 2000;
// Sets happen inside a frame: a store held by someone else must not stall it. A set that finds
// the file busy stays pending and is retried on a later call.
constexpr int kFrameBusyTimeoutMs = 2;
// Only a store that stays busy this long is worth telling anyone about.
constexpr double kBusyReportSeconds = 5.0;
// Stored in the type column and compared on every read, so both words must match the CHECK
// constraint in Schema().
constexpr const char* kIntType = "int";
constexpr const char* kStringType = "string";

std::shared_ptr<spdlog::logger> Logger() {
    return Log("settings");
}

// One expected table. `columns` is what OpenChecked compares an existing table with and `create`
// is what it runs when the table is missing, so the two must list the same columns in the same
// order; otherwise a table made by one run would be rejected by the next.
struct TableSchema {
    const char* name;
    std::vector<std::string_view> columns;
    const char* create;
};

// The comparison against this list is exact, so adding, renaming or reordering a column here makes
// an existing database count as Unusable, and Open then moves it aside and starts an empty one. A
// whole new table is harmless: it is simply created in files that lack it.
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

// SQL text by position. Prepare fills statements_ by walking these indices and Statement() looks
// them up by the value of a Stmt enumerator, so the order here must follow that enum. Readers also
// depend on the column order of each SELECT: in the first one, type is column 0, int_value 1 and
// text_value 2.
const char* StatementSql(int which) {
    static constexpr std::array<const char*, 10> sql{
        "SELECT type, int_value, text_value FROM settings WHERE key = ?1",
        "INSERT INTO settings(key, type, int_value, text_value) VALUES(?1, ?2, ?3, ?4) "
        "ON CONFLICT(key) DO UPDATE SET type = excluded.type, int_value = excluded.int_value, "
        "text_value = excluded.text_value",
        "SELECT 1 FROM settings WHERE key = ?1",
        "DELETE FROM settings WHERE key = ?1",
        "SELECT key, type, int_value, text_value FROM settings ORDER BY key",
        "INSERT INTO events(name, param, at) VALUES(?1, ?2, ?3)",
        "SELECT name, param, at FROM events ORDER BY rowid",
        "INSERT INTO notifications(title, body, fire_at) VALUES(?1, ?2, ?3)",
        "SELECT id, title, body, fire_at FROM notifications ORDER BY fire_at, id",
        "DELETE FROM notifications",
    };
    // at() throws on an index past the end, so an enumerator added without its SQL shows up at the
    // first Prepare.
    return sql.at(static_cast<size_t>(which));
}

/// How an attempt to open the file went, which decides what we may do to the file afterwards.
enum class Verdict {
    Ok,
    Unusable,    ///< not a database, damaged or with the wrong schema: safe to move aside
    Busy,        ///< another process holds it: the file is fine, so it must not be touched
    NotWritable, ///< readable at best (read-only file, directory or mount): never moved
    Failed,      ///< I/O or resource trouble (out of descriptors, disk full): never moved
};

// Memory and ReadWrite create missing tables. ReadOnly and Immutable change nothing in the file
// and accept tables that do not exist yet.
enum class OpenMode { Memory, ReadWrite, ReadOnly, Immutable };

// Result of one opening. `db` is an open handle only when the verdict is Ok, and whoever receives
// it must close it or hand it to a SettingsStore; after a failure Fail has closed it already.
struct Attempt {
    sqlite3* db = nullptr;
    Verdict verdict = Verdict::Ok;
    std::string reason;
};

// Extended result codes keep the primary code in their low byte, so the mask lets one case cover a
// whole family: 517 (a busy snapshot) & 0xff is 5, SQLITE_BUSY.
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
    // Anything not recognised lands here, and Failed never leads to the file being moved.
    default:
        return Verdict::Failed;
    }
}

// With a handle the text comes from the connection's latest error, so call this before any other
// SQLite call on the same handle. Without one, only the generic text for rc is available. A system
// error is appended when there is one, as in "unable to open database file (14): Permission
// denied".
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
        // These three would be read as URI syntax: a bare ? starts the query, # a fragment and %
        // an escape. The path a?b.db with mode=ro becomes file:a%3Fb.db?mode=ro.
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
        // An SQL NULL becomes an empty string, while `answer` stays unset if no row came at all,
        // so callers can tell the two apart.
        answer = text ? std::string(text) : std::string();
        // Only the first row is kept, but the statement is run to its end so that an error in a
        // later row is still returned.
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        }
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// A table that does not exist yields no rows rather than an error, so empty `columns` with
// SQLITE_OK means the table is missing.
int TableColumns(sqlite3* db, const char* table, std::vector<std::string>& columns) {
    sqlite3_stmt* stmt = nullptr;
    int rc =
        sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info(?1) ORDER BY cid", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        return rc;
    }
    // SQLITE_STATIC makes no copy, so the name must outlive the statement; the names from Schema()
    // are string literals.
    sqlite3_bind_text(stmt, 1, table, -1, SQLITE_STATIC);
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        columns.emplace_back(text ? text : "");
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Closes the handle and turns the attempt into a failure. sqlite3_open_v2 can hand back a handle
// even when it fails, so this path is needed there too; closing null does nothing. The reason is
// passed as a finished string because it is read from the handle that gets closed here.
Attempt Fail(Attempt attempt, Verdict verdict, std::string reason) {
    sqlite3_close_v2(attempt.db);
    attempt.db = nullptr;
    attempt.verdict = verdict;
    attempt.reason = std::move(reason);
    return attempt;
}

/// Opens the database and proves it usable before anyone relies on it: SQLite opens files lazily,
/// so a garbage file only shows itself at the first statement, and damage deeper in the file only
/// through an integrity check.
Attempt OpenChecked(const std::string& path, OpenMode mode) {
    Attempt attempt;
    std::string location = path;
    // NOMUTEX turns off SQLite's own locking of the connection, so two threads must never use it
    // at once; the store's mutex_ sees to that.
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
    sqlite3_busy_timeout(attempt.db, kOpenBusyTimeoutMs);
    // Until the file has proved sound, closing must neither checkpoint a WAL into it nor delete
    // the WAL: a rejected database is moved aside with its companions exactly as they were.
    sqlite3_db_config(attempt.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    // SQLite quietly falls back to read-only when the file is write-protected, so a successful
    // open does not prove it can be written. Found here, the problem becomes NotWritable instead
    // of an error at the first set.
    if (mode == OpenMode::ReadWrite && sqlite3_db_readonly(attempt.db, "main") == 1) {
        return Fail(attempt, Verdict::NotWritable, "the file is read-only");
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
    if (mode != OpenMode::Memory) {
        std::optional<std::string> check;
        rc = QueryText(attempt.db, "PRAGMA quick_check", check);
        if (rc != SQLITE_OK) {
            return Fail(attempt, Classify(rc), Describe(attempt.db, rc));
        }
        // A sound file answers with the single row "ok". An unset answer also compares unequal and
        // is reported as "no answer".
        if (check != "ok") {
            std::string report = check.value_or("no answer");
            std::replace(report.begin(), report.end(), '\n', ' ');
            return Fail(attempt, Verdict::Unusable, "integrity check: " + report);
        }
    }

    for (const TableSchema& table : Schema()) {
        std::vector<std::string> columns;
        rc = TableColumns(attempt.db, table.name, columns);
        if (rc != SQLITE_OK) {
            return Fail(attempt, Classify(rc), Describe(attempt.db, rc));
        }
        if (columns.empty()) {
            if (readOnly) {
                continue; // nothing saved yet; its statements simply stay unprepared
            }
            rc = sqlite3_exec(attempt.db, table.create, nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK) {
                return Fail(attempt, Classify(rc), Describe(attempt.db, rc));
            }
            continue;
        }
        // The four-iterator form also compares lengths, so a missing, extra or reordered column is
        // a mismatch.
        if (!std::equal(columns.begin(), columns.end(), table.columns.begin(), table.columns.end())) {
            return Fail(attempt, Verdict::Unusable,
                        fmt::format("table '{}' has the wrong columns", table.name));
        }
    }
    // The file is accepted, so closing may again fold the WAL into it, and from here on statements
    // run inside frames and get the short timeout.
    sqlite3_db_config(attempt.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    sqlite3_busy_timeout(attempt.db, kFrameBusyTimeoutMs);
    return attempt;
}

// UTC down to the second, with characters that suit a file name. Two calls within one second give
// the same text, which MoveAside resolves with a counter.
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
    // The first free name wins: settings.db.corrupt-STAMP, then the same with -1, then -2. A
    // leftover -wal under a candidate name also rules it out, since SQLite would pair it with the
    // moved file.
    for (int n = 1; fs::exists(target, ec) || fs::exists(target + "-wal", ec); ++n) {
        target = fmt::format("{}-{}", stem, n);
    }
    // The main file goes first. If it cannot be moved, the companions have not been touched and
    // the three still belong together.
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

// Returns false if the text is too long for SQLite's int length or the bind fails.
// SQLITE_TRANSIENT has SQLite copy the bytes, so `text` may go away before the statement runs.
bool BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    if (text.size() > static_cast<size_t>(INT_MAX)) {
        Logger()->error("value of {} bytes is too large to store", text.size());
        return false;
    }
    // A null data pointer would bind SQL NULL instead of an empty string.
    const char* data = text.data() ? text.data() : "";
    return sqlite3_bind_text(stmt, index, data, static_cast<int>(text.size()), SQLITE_TRANSIENT) == SQLITE_OK;
}

// The text is fetched before its size because fetching may convert the value, and the size must be
// that of the converted form. Using the size rather than a terminator keeps embedded zero bytes.
// SQL NULL gives an empty string.
std::string ColumnText(sqlite3_stmt* stmt, int column) {
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    const int size = sqlite3_column_bytes(stmt, column);
    return data ? std::string(data, static_cast<size_t>(size)) : std::string();
}

// Like ColumnText but without the copy. The view dies with the next step or reset of the
// statement, so use it only for an immediate comparison.
std::string_view ColumnView(sqlite3_stmt* stmt, int column) {
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    const int size = sqlite3_column_bytes(stmt, column);
    return data ? std::string_view(data, static_cast<size_t>(size)) : std::string_view();
}

/// Resets a cached statement when the caller is done with it, whichever way it leaves.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* stmt) : stmt_(stmt) {}
    // A SELECT left after its first row would keep its read transaction open, and a stepped
    // statement refuses new bindings until it is reset. Clearing the bindings also frees the
    // copies BindText made.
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

// Guards both pointers below. It is declared before g_fallback so that it is destroyed after it:
// the store's destructor locks this mutex, even at program exit.
std::mutex g_currentMutex;
SettingsStore* g_current = nullptr;
std::unique_ptr<SettingsStore> g_fallback;

} // namespace

// Takes ownership of `db`. A null one is allowed: no statements exist then, so gets return their
// defaults and sets stay in pending_, where they can still be read.
SettingsStore::SettingsStore(sqlite3* db, fs::path file, bool persistent, bool readOnly)
    : db_(db), file_(std::move(file)), persistent_(persistent), readOnly_(readOnly) {}

// Unregisters itself first, so Current() stops handing it out before it is torn down. The two
// mutexes are taken one after the other, never together.
SettingsStore::~SettingsStore() {
    {
        std::lock_guard lock(g_currentMutex);
        if (g_current == this) {
            g_current = nullptr;
        }
    }
    {
        std::lock_guard lock(mutex_);
        // FlushLocked does nothing while a batch is open, so the depth is cleared to let the last
        // write through.
        batchDepth_ = 0;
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
    // Statements belong to the connection and are finalized before it is closed.
    for (sqlite3_stmt* stmt : statements_) {
        sqlite3_finalize(stmt);
    }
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

// Tries the ways of storing from best to worst, and every path returns a store. An Unusable file
// is moved aside and replaced by a fresh one; a file that cannot be written is opened read-only;
// memory is the last resort. In the last two cases SaveProblem() tells why nothing is saved.
std::unique_ptr<SettingsStore> SettingsStore::Open(const fs::path& dataDir) {
    auto inMemory = [](const std::string& why) {
        auto store = OpenInMemory();
        // Set after OpenInMemory returns. FlushLocked clears a problem only in a persistent store,
        // so this message stays for the store's whole life.
        store->ReportProblem("Progress will not be saved: " + why, true);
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
        Logger()->warn("settings database {} is unusable: {}; starting a fresh one", file.string(),
                       attempt.reason);
        if (MoveAside(file)) {
            // With the old file out of the way this creates a new one. If the move failed, the
            // verdict is still Unusable and the check further down falls back to memory.
            attempt = OpenChecked(file.string(), OpenMode::ReadWrite);
        }
    }
    if (attempt.verdict == Verdict::Ok) {
        std::unique_ptr<SettingsStore> store(new SettingsStore(attempt.db, file, true, false));
        if (!store->Prepare()) {
            return inMemory("the save file cannot be used");
        }
        return store;
    }
    if (attempt.verdict == Verdict::Unusable) {
        return inMemory(fmt::format("a fresh save file cannot be started ({})", attempt.reason));
    }

    // The file is sound but cannot be written (or could not be opened just now): show the
    // player's progress if it can at least be read, and never move it.
    const std::string why = attempt.reason;
    std::error_code exists;
    if (fs::exists(file, exists)) {
        Attempt reading = OpenChecked(file.string(), OpenMode::ReadOnly);
        // Immutable is another way around access trouble, not around damage, so an Unusable file
        // is not tried again.
        if (reading.verdict != Verdict::Ok && reading.verdict != Verdict::Unusable) {
            reading = OpenChecked(file.string(), OpenMode::Immutable);
        }
        if (reading.verdict == Verdict::Ok) {
            std::unique_ptr<SettingsStore> store(new SettingsStore(reading.db, file, true, true));
            // The result is not needed: in a read-only store a table that was never created leaves
            // its statements null, and the readers treat that as no data.
            store->Prepare();
            store->ReportProblem(
                fmt::format("Progress will not be saved: the save file cannot be written ({})", why), true);
            return store;
        }
        Logger()->error("cannot read settings database {} either: {}", file.string(), reading.reason);
    }
    return inMemory(fmt::format("the save file cannot be opened ({}: {})", file.string(), why));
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

// Does not take ownership. Null unregisters, and Current() goes back to the in-memory store.
void SettingsStore::SetCurrent(SettingsStore* store) {
    std::lock_guard lock(g_currentMutex);
    g_current = store;
}

// Compiles every statement once for reuse. It carries on after a failure, leaving that slot null,
// so each method checks its own statement. False means no database, or a failed statement in a
// writable store.
bool SettingsStore::Prepare() {
    if (!db_) {
        return false;
    }
    const int count = static_cast<int>(Stmt::Count);
    statements_.assign(static_cast<size_t>(count), nullptr);
    bool ok = true;
    for (int i = 0; i < count; ++i) {
        const int rc = sqlite3_prepare_v3(db_, StatementSql(i), -1, SQLITE_PREPARE_PERSISTENT,
                                          &statements_[static_cast<size_t>(i)], nullptr);
        if (rc != SQLITE_OK && !readOnly_) {
            Logger()->error("cannot prepare settings statement {}: {}", i, Describe(db_, rc));
            ok = false;
        }
    }
    return ok;
}

sqlite3_stmt* SettingsStore::Statement(Stmt which) {
    const auto index = static_cast<size_t>(which);
    return index < statements_.size() ? statements_[index] : nullptr;
}

// Runs one step of a write unless the test hook returns something other than SQLITE_OK for it;
// then that code is returned as if SQLite had failed and nothing runs. `step` names the operation
// for the hook, such as "set volume" or "commit".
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

// For writes outside pending_. A failure is logged and the row is not queued for another try,
// unlike a setting.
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

// Reads the table only, never pending_. `found` says that a row exists, even one of type string,
// for which no value is returned. The number comes back in 64 bits, and checking that it fits an
// int is left to the caller.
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

// Records the newest wish for a key; no value means delete. Outside a batch it is flushed at once,
// and if that fails it stays pending for a later flush.
void SettingsStore::Stage(std::string_view key, std::optional<Entry> value) {
    auto it = pending_.find(key);
    // The stored number is looked up only when the key is not pending yet, so the warning appears
    // before the first replacement and not on each repeat.
    if (it == pending_.end()) {
        bool found = false;
        const std::optional<long long> old = StoredInt(key, found);
        if (old && (*old < INT_MIN || *old > INT_MAX)) {
            // Not silent: the log keeps the number the file held for anyone repairing it.
            Logger()->warn("replacing {}'s stored {}, which does not fit 32 bits", key, *old);
        }
        it = pending_.emplace(std::string(key), Pending{}).first;
    }
    // Replaces an earlier pending value: setting a key to 1 and then 2 within a batch writes only
    // the 2.
    it->second.value = std::move(value);
    if (batchDepth_ == 0) {
        FlushLocked();
    }
}

// Writes all of pending_ or none of it. BEGIN IMMEDIATE asks for the write lock up front, so
// another process's hold normally shows before any row is written, after at most the connection's
// busy timeout. On failure the map is left as it was for the next call.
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
        // Scoped to one pass, so the shared upsert or delete statement is reset before the next
        // key is bound to it.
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
        // Autocommit is off only while a transaction is open. It is already on if BEGIN failed or
        // SQLite rolled back by itself, and a ROLLBACK would then be an error.
        if (!sqlite3_get_autocommit(db_)) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        const int primary = rc & 0xff;
        if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
            const double now = NowSeconds();
            // Zero means not busy so far; a successful commit sets it back. With the first busy
            // flush at 100.0 s, one at 104.9 s stays silent and one at 105.0 s reports.
            if (busySince_ == 0.0) {
                busySince_ = now;
            } else if (now - busySince_ >= kBusyReportSeconds) {
                ReportProblem("Progress is not being saved: another program keeps the save file busy", false);
            }
        } else {
            // Described from rc and not from the connection, whose last error the ROLLBACK has
            // replaced and which knows nothing of codes from the hook.
            ReportProblem(fmt::format("Progress is not being saved: {}", sqlite3_errstr(rc)), true);
        }
        return;
    }
    // Only after COMMIT succeeded. The mutex is held throughout, so no set can have been added in
    // between and get lost here.
    pending_.clear();
    busySince_ = 0.0;
    if (persistent_ && !problem_.empty()) {
        Logger()->info("progress is being saved again");
        problem_.clear();
    }
}

void SettingsStore::Flush() {
    std::lock_guard lock(mutex_);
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

void SettingsStore::SetWriteHookForTesting(WriteHook hook) {
    std::lock_guard lock(mutex_);
    hook_ = std::move(hook);
}

// While any batch is open, sets on this store, from whatever thread, only collect in pending_;
// gets see them at once.
SettingsStore::Batch::Batch(SettingsStore& store) : store_(store) {
    std::lock_guard lock(store_.mutex_);
    ++store_.batchDepth_;
}

SettingsStore::Batch::~Batch() {
    std::lock_guard lock(store_.mutex_);
    // Batches nest: with two open, the inner one lowers the depth from 2 to 1 and writes nothing,
    // and the outer one reaches 0 and flushes everything together.
    if (store_.batchDepth_ > 0 && --store_.batchDepth_ == 0) {
        store_.FlushLocked();
    }
}

// Returns `def` for a missing key, a pending delete, a value of the other type and a number
// outside the int range. Such a number stays in the file until the key is set or deleted.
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
    if (*value < INT_MIN || *value > INT_MAX) {
        // insert() reports true only the first time, so a key read every frame warns once. A
        // stored 3000000000, above 2147483647, takes this path.
        if (reportedOutOfRange_.insert(std::string(key)).second) {
            Logger()->warn("{} holds {}, which does not fit 32 bits; reading {} instead", key, *value, def);
        }
        return def;
    }
    return static_cast<int>(*value);
}

void SettingsStore::SetInt(std::string_view key, int value) {
    std::lock_guard lock(mutex_);
    Entry entry;
    entry.type = Entry::Type::Int;
    entry.intValue = value;
    Stage(key, std::move(entry));
}

// Same order as GetInt: pending first, then the table, with `def` for a missing key or an integer.
// A stored empty string is returned as it is, not replaced by `def`.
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
    // Refused before it is staged: BindText would reject it in every flush, and since a flush is
    // all or nothing, it would hold back the other pending settings too.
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

// True for either type. A pending delete counts as gone even while the row is still in the file.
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

// Deleting a key that was never stored is fine: the DELETE matches no row and still succeeds.
void SettingsStore::DeleteKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    Stage(key, std::nullopt);
}

// Lays pending_ over the stored rows, so the list shows what the gets would see. The map keeps the
// result sorted by key whichever side an entry came from.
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
                if (value < INT_MIN || value > INT_MAX) {
                    // Keeps the full number for the caller and leaves intValue at its default.
                    entry.outOfRange = value;
                } else {
                    entry.intValue = static_cast<int>(value);
                }
            } else {
                entry.type = Entry::Type::String;
                entry.text = ColumnText(stmt, 3);
            }
            // Copied first because the entry that holds it is moved in the same call.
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
            // Staged entries are built without their key; it exists only as the map key, so it is
            // filled in here.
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

// Stamped with the current time and written right away, even inside a batch, since a batch only
// delays pending_. A read-only store drops the event.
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

// Oldest first, in rowid order.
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

// Returns the new row's id, or 0 if nothing was stored. AUTOINCREMENT ids start at 1 and are not
// reused after CancelNotifications, so 0 cannot be mistaken for an id and an old id never names a
// newer notification.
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
    // Still under the mutex, so no other insert on this connection can have changed the last id.
    return sqlite3_last_insert_rowid(db_);
}

// Sorted by fire time, with equal times in the order of their ids.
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

// Three outcomes: an object holding the lock; an object with descriptor -1 when locking is
// impossible here, so the game can still start; or null with `why` filled in, only when another
// holder has the lock. A failure to create the directory is not checked separately, as opening the
// lock file then fails too.
std::unique_ptr<DataDirLock> DataDirLock::Acquire(const fs::path& dataDir, std::string& why) {
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    const fs::path path = dataDir / kLockName;
    // O_CLOEXEC keeps programs started by the game from inheriting the descriptor; an inherited
    // copy would hold the lock after the game itself has ended.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        // A read-only directory may still hold a lock file a writable run left behind.
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    }
    if (fd < 0) {
        Logger()->warn("cannot make the lock file {}: {}", path.string(), std::strerror(errno));
        return std::unique_ptr<DataDirLock>(new DataDirLock(-1));
    }
    // LOCK_NB makes this fail at once instead of waiting for the other game to quit. The lock
    // belongs to the open descriptor, so a crash releases it and a leftover file blocks nobody.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first because close() may overwrite errno.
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

// Closing the descriptor releases the lock. The file stays on disk for the next run to reuse.
DataDirLock::~DataDirLock() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

} // namespace engine
