#include "engine/settings/store_file.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <optional>
#include <system_error>

#include <fmt/chrono.h>
#include <fmt/format.h>

#include "engine/settings/store_sql.h"

namespace engine::store_file {

namespace fs = std::filesystem;
using store_sql::Describe;
using store_sql::Logger;

namespace {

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

/// Closes the attempt's connection and records why; always false, so a step can return it.
bool Fail(Attempt& attempt, Verdict verdict, std::string reason) {
    sqlite3_close_v2(attempt.db);
    attempt.db = nullptr;
    attempt.verdict = verdict;
    attempt.reason = std::move(reason);
    return false;
}

/// Fail() with SQLite's own verdict and message for `rc`.
bool FailWith(Attempt& attempt, int rc) {
    std::string reason = Describe(attempt.db, rc);
    return Fail(attempt, Classify(rc), std::move(reason));
}

bool IsReadOnly(OpenMode mode) {
    return mode == OpenMode::ReadOnly || mode == OpenMode::Immutable;
}

bool OpenConnection(Attempt& attempt, const std::string& path, OpenMode mode, int busyTimeoutMs) {
    std::string location = path;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (IsReadOnly(mode)) {
        // Immutable is for a WAL file in a directory we cannot write: SQLite cannot make the
        // shared-memory index there, and nothing else can be writing a file nobody may write.
        location = FileUri(path, mode == OpenMode::ReadOnly ? "mode=ro" : "immutable=1");
        flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
    }
    const int rc = sqlite3_open_v2(location.c_str(), &attempt.db, flags, nullptr);
    if (rc != SQLITE_OK) {
        return FailWith(attempt, rc);
    }
    sqlite3_extended_result_codes(attempt.db, 1);
    sqlite3_busy_timeout(attempt.db, busyTimeoutMs);
    // Until the file has proved sound, closing must neither checkpoint a WAL into it nor delete
    // the WAL: a rejected database is moved aside with its companions exactly as they were.
    sqlite3_db_config(attempt.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (mode == OpenMode::ReadWrite && sqlite3_db_readonly(attempt.db, "main") == 1) {
        return Fail(attempt, Verdict::NotWritable, "the file is read-only");
    }
    return true;
}

bool CheckIntegrity(Attempt& attempt) {
    std::optional<std::string> check;
    const int rc = QueryText(attempt.db, "PRAGMA quick_check", check);
    if (rc != SQLITE_OK) {
        return FailWith(attempt, rc);
    }
    if (check != "ok") {
        std::string report = check.value_or("no answer");
        std::replace(report.begin(), report.end(), '\n', ' ');
        return Fail(attempt, Verdict::Unusable, "integrity check: " + report);
    }
    return true;
}

/// The tables the file lacks go to `absent`; the columns our tables lack in the file are listed
/// in `lacking` ("table 'x' lacks a, b; ...").
bool SurveyTables(Attempt& attempt, const std::vector<const StoreTable*>& tables,
                  std::vector<const StoreTable*>& absent, std::string& lacking) {
    for (const StoreTable* table : tables) {
        std::vector<std::string> columns;
        const int rc = TableColumns(attempt.db, table->name, columns);
        if (rc != SQLITE_OK) {
            return FailWith(attempt, rc);
        }
        if (columns.empty()) {
            absent.push_back(table);
            continue;
        }
        std::string missing;
        for (const std::string_view column : table->columns) {
            if (std::find(columns.begin(), columns.end(), column) == columns.end()) {
                missing += fmt::format("{}{}", missing.empty() ? "" : ", ", column);
            }
        }
        if (!missing.empty()) {
            lacking +=
                fmt::format("{}table '{}' lacks {}", lacking.empty() ? "" : "; ", table->name, missing);
        }
    }
    return true;
}

/// A table may have more columns than we use (a newer game, a tool): those are left alone. One
/// that lacks a column we use, or a key our writes need, is somebody else's layout, which this
/// version cannot write.
bool CheckLayout(Attempt& attempt, const std::string& path, bool readOnly,
                 const std::vector<const StoreTable*>& tables, std::vector<const StoreTable*>& absent) {
    std::string lacking;
    if (!SurveyTables(attempt, tables, absent, lacking)) {
        return false;
    }
    for (const StoreTable* table : tables) {
        if (!lacking.empty() || readOnly || !table->probe ||
            std::find(absent.begin(), absent.end(), table) != absent.end()) {
            continue;
        }
        sqlite3_stmt* probe = nullptr;
        const int rc = sqlite3_prepare_v2(attempt.db, table->probe, -1, &probe, nullptr);
        sqlite3_finalize(probe);
        if (rc != SQLITE_OK) {
            const Verdict verdict = Classify(rc);
            // Any plain error here is the layout's (no unique key), not the file's.
            std::string reason = fmt::format("table '{}': {}", table->name, Describe(attempt.db, rc));
            return Fail(attempt, verdict == Verdict::Failed ? Verdict::Foreign : verdict, std::move(reason));
        }
    }
    if (!lacking.empty()) {
        if (!readOnly) {
            return Fail(attempt, Verdict::Foreign, lacking);
        }
        // Read-only, the statements such a table cannot serve simply stay unprepared.
        Logger()->warn("{}: {}; reading what it can", path, lacking);
    }
    return true;
}

bool SetJournal(Attempt& attempt, const std::string& path) {
    std::optional<std::string> journal;
    int rc = QueryText(attempt.db, "PRAGMA journal_mode=WAL", journal);
    if (rc != SQLITE_OK) {
        return FailWith(attempt, rc);
    }
    if (journal != "wal") {
        Logger()->warn("{}: journal mode is '{}', not WAL", path, journal.value_or("?"));
    }
    std::optional<std::string> ignored;
    rc = QueryText(attempt.db, "PRAGMA synchronous=NORMAL", ignored);
    if (rc != SQLITE_OK) {
        return FailWith(attempt, rc);
    }
    return true;
}

bool CreateTables(Attempt& attempt, const std::vector<const StoreTable*>& absent) {
    for (const StoreTable* table : absent) {
        const int rc = sqlite3_exec(attempt.db, table->create, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            return FailWith(attempt, rc);
        }
    }
    return true;
}

std::string Timestamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    return fmt::format("{:%Y%m%d-%H%M%S}", fmt::gmtime(seconds));
}

} // namespace

Attempt OpenChecked(const std::string& path, OpenMode mode, const std::vector<const StoreTable*>& tables,
                    int busyTimeoutMs) {
    Attempt attempt;
    const bool readOnly = IsReadOnly(mode);
    if (!OpenConnection(attempt, path, mode, busyTimeoutMs)) {
        return attempt;
    }
    if (mode != OpenMode::Memory && !CheckIntegrity(attempt)) {
        return attempt;
    }
    std::vector<const StoreTable*> absent;
    if (!CheckLayout(attempt, path, readOnly, tables, absent)) {
        return attempt;
    }
    if (mode == OpenMode::ReadWrite && !SetJournal(attempt, path)) {
        return attempt;
    }
    // Read-only, a missing table means nothing was saved in it yet; its statements stay unprepared.
    if (!readOnly && !CreateTables(attempt, absent)) {
        return attempt;
    }
    sqlite3_db_config(attempt.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    sqlite3_busy_timeout(attempt.db, kFrameBusyTimeoutMs);
    return attempt;
}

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

} // namespace engine::store_file
