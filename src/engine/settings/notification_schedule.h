#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/settings/store_connection.h"

namespace engine {

/// The scheduled local notifications, kept in the save file's "notifications" table. It shares
/// the key/value store's connection (SettingsStore::Notifications()).
class NotificationSchedule {
public:
    struct Notification {
        long long id = 0;
        std::string title;
        std::string body;
        double fireAt = 0.0; ///< seconds since the Unix epoch
    };

    explicit NotificationSchedule(StoreConnection& connection) : connection_(connection) {}

    /// The table this schedule keeps in the save file.
    static const StoreTable& Table();

    /// Schedules a notification; returns its id (0 if it could not be stored).
    long long Schedule(std::string_view title, std::string_view body, double fireAt);
    /// Scheduled notifications, earliest first.
    std::vector<Notification> All();
    void CancelAll();

private:
    StoreConnection& connection_;
};

} // namespace engine
