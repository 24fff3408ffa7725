/*
 * Keeps notifications as rows in the save file and hands them back in firing order. Each operation
 * locks the shared connection's mutex, gets its prepared statement by table and index, and returns
 * early with an empty result when there is none. The lock lasts until the method returns.
 */
#include "engine/settings/notification_schedule.h"

#include "engine/settings/store_sql.h"

namespace engine {

using namespace store_sql;

namespace {

// Each value is a position in the statement list in Table(), so the two must keep the same order.
enum NotificationStatement : size_t { kAddNotification, kListNotifications, kClearNotifications };

} // namespace

const StoreTable& NotificationSchedule::Table() {
    // AUTOINCREMENT never reuses an id, so one kept from before CancelAll cannot match a newer
    // row.
    static const StoreTable table{
        "notifications",
        {"id", "title", "body", "fire_at"},
        "CREATE TABLE IF NOT EXISTS notifications(id INTEGER PRIMARY KEY AUTOINCREMENT, title TEXT NOT "
        "NULL, body TEXT NOT NULL, fire_at REAL NOT NULL)",
        {
            "INSERT INTO notifications(title, body, fire_at) VALUES(?1, ?2, ?3)",
            "SELECT id, title, body, fire_at FROM notifications ORDER BY fire_at, id",
            "DELETE FROM notifications",
        },
    };
    return table;
}

long long NotificationSchedule::Schedule(std::string_view title, std::string_view body, double fireAt) {
    std::lock_guard lock(connection_.Mutex());
    sqlite3_stmt* stmt = connection_.Statement(Table(), kAddNotification);
    if (!stmt || connection_.ReadOnly()) {
        return 0;
    }
    StatementUse use(stmt);
    if (!BindText(stmt, 1, title) || !BindText(stmt, 2, body)) {
        return 0;
    }
    // SQLite binds NaN as NULL, which the NOT NULL column refuses, so such a time returns 0.
    sqlite3_bind_double(stmt, 3, fireAt);
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE) {
        Logger()->error("could not schedule a notification: {}", Describe(connection_.Db(), rc));
        return 0;
    }
    // Read under the lock, since another insert on this connection would change it; generated ids
    // start at 1, leaving 0 for failure.
    return sqlite3_last_insert_rowid(connection_.Db());
}

std::vector<NotificationSchedule::Notification> NotificationSchedule::All() {
    std::lock_guard lock(connection_.Mutex());
    std::vector<Notification> list;
    sqlite3_stmt* stmt = connection_.Statement(Table(), kListNotifications);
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

void NotificationSchedule::CancelAll() {
    std::lock_guard lock(connection_.Mutex());
    sqlite3_stmt* stmt = connection_.Statement(Table(), kClearNotifications);
    if (!stmt) {
        return;
    }
    StatementUse use(stmt);
    connection_.Write(stmt, "cancel the notifications");
}

} // namespace engine
