/*
 * Turns SQLite errors into log text, carries strings in and out of statements by explicit length,
 * and reads the wall clock.
 */
#include "engine/settings/store_sql.h"

#include <chrono>
#include <climits>
#include <cstring>

#include <fmt/format.h>

namespace engine::store_sql {

std::string Describe(sqlite3* db, int rc) {
    // The connection's message belongs to its latest call, so describe an error before using `db`
    // again. Without a connection, code 14 reads "unable to open database file (14)".
    std::string text = fmt::format("{} ({})", db ? sqlite3_errmsg(db) : sqlite3_errstr(rc), rc);
    if (const int err = db ? sqlite3_system_errno(db) : 0; err != 0) {
        text += fmt::format(": {}", std::strerror(err));
    }
    return text;
}

bool BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    if (text.size() > static_cast<size_t>(INT_MAX)) {
        Logger()->error("value of {} bytes is too large to store", text.size());
        return false;
    }
    // A null data pointer would bind SQL NULL instead of an empty string.
    const char* data = text.data() ? text.data() : "";
    // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's buffer may go away before the
    // step.
    return sqlite3_bind_text(stmt, index, data, static_cast<int>(text.size()), SQLITE_TRANSIENT) == SQLITE_OK;
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    // Asked after the text, since fetching it may convert the value and change its size.
    const int size = sqlite3_column_bytes(stmt, column);
    return data ? std::string(data, static_cast<size_t>(size)) : std::string();
}

std::string_view ColumnView(sqlite3_stmt* stmt, int column) {
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    const int size = sqlite3_column_bytes(stmt, column);
    return data ? std::string_view(data, static_cast<size_t>(size)) : std::string_view();
}

double NowSeconds() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    // A double keeps the fraction: 1500 ms becomes 1.5.
    return std::chrono::duration<double>(since).count();
}

} // namespace engine::store_sql
