/*
 * Keeps a connection and the statements prepared on it together, so both are swapped and released
 * as one. Prepare fills a map the caller owns, which Replace or AdoptStatements then takes over.
 * Writes pass through Step or Exec, where a hook's error code stands in for SQLite's and the file
 * is not touched.
 */
#include "engine/settings/store_connection.h"

#include "engine/settings/store_sql.h"

namespace engine {

using store_sql::Describe;
using store_sql::Logger;

StoreConnection::~StoreConnection() {
    // Statements go first: sqlite3_close_v2 keeps a connection half alive until its last statement
    // is finalized.
    Finalize(statements_);
    sqlite3_close_v2(db_);
}

sqlite3_stmt* StoreConnection::Statement(const StoreTable& table, size_t index) const {
    const auto it = statements_.find(&table);
    // Tables are matched by address, so a copy of a StoreTable finds nothing.
    if (it == statements_.end() || index >= it->second.size()) {
        return nullptr;
    }
    return it->second[index];
}

bool StoreConnection::Prepare(sqlite3* db, bool readOnly, const std::vector<const StoreTable*>& tables,
                              Statements& statements) {
    statements.clear();
    bool ok = true;
    for (const StoreTable* table : tables) {
        std::vector<sqlite3_stmt*>& prepared = statements[table];
        // Sized up front so that a failed statement leaves a null in its slot and later indices
        // still match the table's list.
        prepared.assign(table->statements.size(), nullptr);
        for (size_t i = 0; i < prepared.size(); ++i) {
            const int rc = sqlite3_prepare_v3(db, table->statements[i], -1, SQLITE_PREPARE_PERSISTENT,
                                              &prepared[i], nullptr);
            if (rc != SQLITE_OK && !readOnly) {
                Logger()->error("cannot prepare {} statement {}: {}", table->name, i, Describe(db, rc));
                ok = false;
            }
        }
    }
    return ok;
}

void StoreConnection::Finalize(Statements& statements) {
    for (auto& [table, prepared] : statements) {
        for (sqlite3_stmt* stmt : prepared) {
            sqlite3_finalize(stmt);
        }
    }
    statements.clear();
}

void StoreConnection::Replace(sqlite3* db, Statements statements, bool readOnly) {
    // `db` must not be the current connection, which is closed here before the new one is stored.
    Finalize(statements_);
    sqlite3_close_v2(db_);
    db_ = db;
    statements_ = std::move(statements);
    readOnly_ = readOnly;
}

int StoreConnection::Step(sqlite3_stmt* stmt, std::string_view step) {
    if (hook_) {
        if (const int rc = hook_(step); rc != SQLITE_OK) {
            return rc;
        }
    }
    return sqlite3_step(stmt);
}

int StoreConnection::Exec(const char* sql, std::string_view step) {
    if (hook_) {
        if (const int rc = hook_(step); rc != SQLITE_OK) {
            return rc;
        }
    }
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
}

void StoreConnection::Write(sqlite3_stmt* stmt, std::string_view what) {
    if (readOnly_) {
        return;
    }
    const int rc = Step(stmt, what);
    // Only SQLITE_DONE counts as success, so a statement that returns a row is logged too.
    // Resetting is left to the caller.
    if (rc != SQLITE_DONE) {
        Logger()->error("could not {}: {}", what, Describe(db_, rc));
    }
}

} // namespace engine
