#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/settings/store_connection.h"

namespace engine {

/// The analytics events, kept on this machine in the save file's "events" table. It shares the
/// key/value store's connection (SettingsStore::Events()); nothing is sent anywhere.
class EventLog {
public:
    struct Event {
        std::string name;
        std::string param;
        double at = 0.0; ///< seconds since the Unix epoch
    };

    /// Events kept: beyond this many the oldest are dropped.
    static constexpr long long kKept = 10000;

    explicit EventLog(StoreConnection& connection) : connection_(connection) {}

    /// The table this log keeps in the save file.
    static const StoreTable& Table();

    /// Appends an event stamped with the current wall-clock time (nothing while the file is
    /// read-only).
    void Record(std::string_view name, std::string_view param);
    /// Events in the order they were recorded.
    std::vector<Event> All();

private:
    StoreConnection& connection_;
};

} // namespace engine
