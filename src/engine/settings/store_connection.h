#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

/// One table of the save file as a store uses it: the columns it reads and writes (a file's table
/// may have more), how to make it, and the statements the store runs on it.
struct StoreTable {
    const char* name;
    std::vector<std::string_view> columns;
    const char* create;
    std::vector<const char*> statements;
    /// A statement that needs more of an existing table than its columns' names (a unique key),
    /// tried when the file is opened for writing; null when the columns say it all.
    const char* probe = nullptr;
};

/// The save file's one SQLite connection, opened by the key/value store and shared with the
/// event log and the notification schedule. Every use holds Mutex(). The key/value store may
/// swap the connection mid-session (a file another process held becomes writable), so a store
/// asks for its statements on each use instead of keeping them.
class StoreConnection {
public:
    /// Test seam, called before each write step reaches the file; see SettingsStore::WriteHook.
    using WriteHook = std::function<int(std::string_view step)>;
    using Statements = std::map<const StoreTable*, std::vector<sqlite3_stmt*>>;

    StoreConnection(sqlite3* db, bool readOnly) : db_(db), readOnly_(readOnly) {}
    ~StoreConnection();
    StoreConnection(const StoreConnection&) = delete;
    StoreConnection& operator=(const StoreConnection&) = delete;

    std::mutex& Mutex() { return mutex_; }
    sqlite3* Db() const { return db_; }
    /// True while the file can be read but not written.
    bool ReadOnly() const { return readOnly_; }

    /// The table's prepared statement `index`, null when it could not be prepared (read-only, a
    /// table the file lacks).
    sqlite3_stmt* Statement(const StoreTable& table, size_t index) const;

    /// Prepares every statement of `tables` on `db`. Read-only, a statement whose table is absent
    /// or laid out otherwise stays null quietly; read-write, that is an error.
    static bool Prepare(sqlite3* db, bool readOnly, const std::vector<const StoreTable*>& tables,
                        Statements& statements);
    static void Finalize(Statements& statements);
    /// Closes the current connection and takes over `db` with its statements.
    void Replace(sqlite3* db, Statements statements, bool readOnly);
    void AdoptStatements(Statements statements) { statements_ = std::move(statements); }

    /// Steps a write statement through the write hook.
    int Step(sqlite3_stmt* stmt, std::string_view step);
    /// Runs plain SQL (a transaction's begin or commit) through the write hook.
    int Exec(const char* sql, std::string_view step);
    /// Steps a write that needs no answer, unless the file is read-only; a failure is logged
    /// as "could not <what>".
    void Write(sqlite3_stmt* stmt, std::string_view what);
    void SetWriteHook(WriteHook hook) { hook_ = std::move(hook); }

private:
    std::mutex mutex_;
    sqlite3* db_ = nullptr;
    // Written under mutex_ (a retry can make a read-only file writable), read without it.
    std::atomic<bool> readOnly_ = false;
    Statements statements_;
    WriteHook hook_;
};

} // namespace engine
