#pragma once

// The SQLite helpers the stores of the save file share. Internal to engine/settings.

#include <memory>
#include <string>
#include <string_view>

#include <sqlite3.h>

#include "engine/core/log.h"

namespace engine::store_sql {

inline std::shared_ptr<spdlog::logger> Logger() {
    return Log("settings");
}

/// SQLite's message for `rc` (the connection's, when there is one) with the system error behind it.
std::string Describe(sqlite3* db, int rc);

/// Binds `text` as a text value; false (and logged) when it is too large for SQLite.
bool BindText(sqlite3_stmt* stmt, int index, std::string_view text);

std::string ColumnText(sqlite3_stmt* stmt, int column);
/// The column's text without a copy; valid until the statement steps or resets.
std::string_view ColumnView(sqlite3_stmt* stmt, int column);

/// Seconds since the Unix epoch, on the wall clock.
double NowSeconds();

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

} // namespace engine::store_sql
