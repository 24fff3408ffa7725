/*
 * Keeps a capped list of events in a table of the shared save file. Record appends one row and
 * then trims the oldest; All reads the rows back in order. Both hold the connection's mutex
 * throughout, since they use statements obtained from that shared connection.
 */
#include "engine/settings/event_log.h"

#include "engine/settings/store_sql.h"

namespace engine {

using namespace store_sql;

namespace {

// These index the statement list in Table(), so both must keep the same order.
enum EventStatement : size_t { kAddEvent, kListEvents, kDropOldest };

} // namespace

const StoreTable& EventLog::Table() {
    static const StoreTable table{
        "events",
        {"name", "param", "at"},
        "CREATE TABLE IF NOT EXISTS events(name TEXT NOT NULL, param TEXT NOT NULL, at REAL NOT NULL)",
        {
            "INSERT INTO events(name, param, at) VALUES(?1, ?2, ?3)",
            "SELECT name, param, at FROM events ORDER BY rowid",
            "DELETE FROM events WHERE rowid <= (SELECT MAX(rowid) FROM events) - ?1",
        },
    };
    return table;
}

void EventLog::Record(std::string_view name, std::string_view param) {
    std::lock_guard lock(connection_.Mutex());
    sqlite3_stmt* stmt = connection_.Statement(Table(), kAddEvent);
    if (!stmt) {
        return;
    }
    StatementUse use(stmt);
    // If a text cannot be bound the event is skipped, but the trimming below still runs.
    if (BindText(stmt, 1, name) && BindText(stmt, 2, param)) {
        sqlite3_bind_double(stmt, 3, NowSeconds());
        connection_.Write(stmt, "record an event");
    }
    // The table keeps the newest events only; rows are appended, so the oldest have the lowest ids.
    if (sqlite3_stmt* drop = connection_.Statement(Table(), kDropOldest)) {
        StatementUse dropUse(drop);
        // With a highest rowid of 10005, rows up to 5 go; below 10001 the limit is zero or less
        // and nothing is dropped.
        sqlite3_bind_int64(drop, 1, kKept);
        connection_.Write(drop, "drop the oldest events");
    }
}

std::vector<EventLog::Event> EventLog::All() {
    std::lock_guard lock(connection_.Mutex());
    std::vector<Event> events;
    sqlite3_stmt* stmt = connection_.Statement(Table(), kListEvents);
    if (!stmt) {
        return events;
    }
    StatementUse use(stmt);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        events.push_back({ColumnText(stmt, 0), ColumnText(stmt, 1), sqlite3_column_double(stmt, 2)});
    }
    return events;
}

} // namespace engine
