#include "engine/settings/settings_store.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <ctime>
#include <optional>
#include <system_error>

#include <fmt/chrono.h>
#include <fmt/format.h>
#include <sqlite3.h>

#include "engine/core/log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr const char* kFileName = "settings.db";
// Long enough that another process holding the write lock for a moment (a single-row commit takes
// well under a millisecond) never surfaces as an error here.
constexpr int kBusyTimeoutMs = 5000;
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
    return sql.at(static_cast<size_t>(which));
}

/// How an attempt to open the file went, which decides what we may do to the file afterwards.
enum class Verdict {
    Ok,
    Unusable, ///< not a database, damaged, wrong schema or not writable: safe to move aside
    Busy,     ///< another process holds it: the file is fine, so it must not be touched
    Failed,   ///< I/O or resource trouble: moving the file would not help
};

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
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_SCHEMA:
        return Verdict::Unusable;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Verdict::Busy;
    default:
        return Verdict::Failed;
    }
}

std::string Describe(sqlite3* db, int rc) {
    return fmt::format("{} ({})", db ? sqlite3_errmsg(db) : sqlite3_errstr(rc), rc);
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
/// through an integrity check.
Attempt OpenChecked(const std::string& location, bool inMemory) {
    Attempt attempt;
    int rc = sqlite3_open_v2(location.c_str(), &attempt.db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        return Fail(attempt, Classify(rc), Describe(attempt.db, rc));
    }
    sqlite3_extended_result_codes(attempt.db, 1);
    sqlite3_busy_timeout(attempt.db, kBusyTimeoutMs);
    // Until the file has proved sound, closing must neither checkpoint a WAL into it nor delete
    // the WAL: a rejected database is moved aside with its companions exactly as they were.
    sqlite3_db_config(attempt.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    if (!inMemory) {
        std::optional<std::string> mode;
        rc = QueryText(attempt.db, "PRAGMA journal_mode=WAL", mode);
        if (rc != SQLITE_OK) {
            return Fail(attempt, Classify(rc), Describe(attempt.db, rc));
        }
        if (mode != "wal") {
            Logger()->warn("{}: journal mode is '{}', not WAL", location, mode.value_or("?"));
        }
        std::optional<std::string> ignored;
        rc = QueryText(attempt.db, "PRAGMA synchronous=NORMAL", ignored);
        if (rc != SQLITE_OK) {
            return Fail(attempt, Classify(rc), Describe(attempt.db, rc));
        }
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
        if (sqlite3_db_readonly(attempt.db, "main") == 1) {
            return Fail(attempt, Verdict::Unusable, "the file is read-only");
        }
    }

    for (const TableSchema& table : Schema()) {
        std::vector<std::string> columns;
        rc = TableColumns(attempt.db, table.name, columns);
        if (rc != SQLITE_OK) {
            return Fail(attempt, Classify(rc), Describe(attempt.db, rc));
        }
        if (columns.empty()) {
            rc = sqlite3_exec(attempt.db, table.create, nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK) {
                return Fail(attempt, Classify(rc), Describe(attempt.db, rc));
            }
            continue;
        }
        if (!std::equal(columns.begin(), columns.end(), table.columns.begin(), table.columns.end())) {
            return Fail(attempt, Verdict::Unusable,
                        fmt::format("table '{}' has the wrong columns", table.name));
        }
    }
    sqlite3_db_config(attempt.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return attempt;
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

SettingsStore::SettingsStore(sqlite3* db, fs::path file, bool persistent)
    : db_(db), file_(std::move(file)), persistent_(persistent) {}

SettingsStore::~SettingsStore() {
    {
        std::lock_guard lock(g_currentMutex);
        if (g_current == this) {
            g_current = nullptr;
        }
    }
    for (sqlite3_stmt* stmt : statements_) {
        sqlite3_finalize(stmt);
    }
    sqlite3_close_v2(db_);
}

std::unique_ptr<SettingsStore> SettingsStore::OpenInMemory() {
    Attempt attempt = OpenChecked(":memory:", true);
    if (attempt.verdict != Verdict::Ok) {
        Logger()->error("could not open an in-memory settings store: {}", attempt.reason);
    }
    std::unique_ptr<SettingsStore> store(new SettingsStore(attempt.db, {}, false));
    store->Prepare();
    return store;
}

std::unique_ptr<SettingsStore> SettingsStore::Open(const fs::path& dataDir) {
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec || !fs::is_directory(dataDir, ec)) {
        Logger()->error("cannot use data directory {} ({}); settings will not be saved", dataDir.string(),
                        ec ? ec.message() : "not a directory");
        return OpenInMemory();
    }

    const fs::path file = dataDir / kFileName;
    Attempt attempt = OpenChecked(file.string(), false);
    if (attempt.verdict == Verdict::Unusable) {
        Logger()->warn("settings database {} is unusable: {}; starting a fresh one", file.string(),
                       attempt.reason);
        if (MoveAside(file)) {
            attempt = OpenChecked(file.string(), false);
        }
    }
    if (attempt.verdict != Verdict::Ok) {
        Logger()->error("cannot open settings database {}: {}; settings will not be saved", file.string(),
                        attempt.reason);
        return OpenInMemory();
    }

    std::unique_ptr<SettingsStore> store(new SettingsStore(attempt.db, file, true));
    if (!store->Prepare()) {
        return OpenInMemory();
    }
    return store;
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
    const int count = static_cast<int>(Stmt::Count);
    statements_.assign(static_cast<size_t>(count), nullptr);
    for (int i = 0; i < count; ++i) {
        const int rc = sqlite3_prepare_v3(db_, StatementSql(i), -1, SQLITE_PREPARE_PERSISTENT,
                                          &statements_[static_cast<size_t>(i)], nullptr);
        if (rc != SQLITE_OK) {
            Logger()->error("cannot prepare settings statement {}: {}", i, Describe(db_, rc));
            return false;
        }
    }
    return true;
}

sqlite3_stmt* SettingsStore::Statement(Stmt which) {
    const auto index = static_cast<size_t>(which);
    return index < statements_.size() ? statements_[index] : nullptr;
}

void SettingsStore::Write(sqlite3_stmt* stmt, std::string_view what) {
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE) {
        Logger()->error("could not {}: {}", what, Describe(db_, rc));
    }
}

int SettingsStore::GetInt(std::string_view key, int def) {
    std::lock_guard lock(mutex_);
    sqlite3_stmt* stmt = Statement(Stmt::Get);
    if (!stmt) {
        return def;
    }
    StatementUse use(stmt);
    if (!BindText(stmt, 1, key) || sqlite3_step(stmt) != SQLITE_ROW) {
        return def;
    }
    if (ColumnView(stmt, 0) != kIntType) {
        return def;
    }
    const sqlite3_int64 value = sqlite3_column_int64(stmt, 1);
    if (value < INT_MIN || value > INT_MAX) {
        return def;
    }
    return static_cast<int>(value);
}

void SettingsStore::SetInt(std::string_view key, int value) {
    std::lock_guard lock(mutex_);
    sqlite3_stmt* stmt = Statement(Stmt::Upsert);
    if (!stmt) {
        return;
    }
    StatementUse use(stmt);
    if (!BindText(stmt, 1, key) || !BindText(stmt, 2, kIntType)) {
        return;
    }
    sqlite3_bind_int64(stmt, 3, value);
    sqlite3_bind_null(stmt, 4);
    Write(stmt, "store an integer");
}

std::string SettingsStore::GetString(std::string_view key, std::string_view def) {
    std::lock_guard lock(mutex_);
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
    std::lock_guard lock(mutex_);
    sqlite3_stmt* stmt = Statement(Stmt::Upsert);
    if (!stmt) {
        return;
    }
    StatementUse use(stmt);
    if (!BindText(stmt, 1, key) || !BindText(stmt, 2, kStringType) || !BindText(stmt, 4, value)) {
        return;
    }
    sqlite3_bind_null(stmt, 3);
    Write(stmt, "store a string");
}

bool SettingsStore::HasKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    sqlite3_stmt* stmt = Statement(Stmt::Has);
    if (!stmt) {
        return false;
    }
    StatementUse use(stmt);
    return BindText(stmt, 1, key) && sqlite3_step(stmt) == SQLITE_ROW;
}

void SettingsStore::DeleteKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    sqlite3_stmt* stmt = Statement(Stmt::Delete);
    if (!stmt) {
        return;
    }
    StatementUse use(stmt);
    if (BindText(stmt, 1, key)) {
        Write(stmt, "delete a key");
    }
}

std::vector<SettingsStore::Entry> SettingsStore::All() {
    std::lock_guard lock(mutex_);
    std::vector<Entry> entries;
    sqlite3_stmt* stmt = Statement(Stmt::All);
    if (!stmt) {
        return entries;
    }
    StatementUse use(stmt);
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        Entry entry;
        entry.key = ColumnText(stmt, 0);
        if (ColumnView(stmt, 1) == kIntType) {
            entry.type = Entry::Type::Int;
            entry.intValue = static_cast<int>(sqlite3_column_int64(stmt, 2));
        } else {
            entry.type = Entry::Type::String;
            entry.text = ColumnText(stmt, 3);
        }
        entries.push_back(std::move(entry));
    }
    if (rc != SQLITE_DONE) {
        Logger()->error("could not list the settings: {}", Describe(db_, rc));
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
    if (!stmt) {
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

} // namespace engine
