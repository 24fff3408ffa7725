#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

/// The persistent key/value store that holds all saved progress, plus the analytics events and
/// scheduled notifications that live in the same database file.
///
/// Only 32-bit signed integers and strings are stored. Every set is its own autocommitted
/// statement, so there is nothing to flush. Nothing here throws: a failed read yields the caller's
/// default and a failed write is logged on the "settings" logger.
class SettingsStore {
public:
    struct Entry {
        enum class Type { Int, String };
        std::string key;
        Type type = Type::Int;
        int intValue = 0;
        std::string text;
    };

    struct Event {
        std::string name;
        std::string param;
        double at = 0.0; ///< seconds since the Unix epoch
    };

    struct Notification {
        long long id = 0;
        std::string title;
        std::string body;
        double fireAt = 0.0; ///< seconds since the Unix epoch
    };

    /// Opens (creating if needed) dataDir/"settings.db". A corrupt or unreadable file is moved
    /// aside to "settings.db.corrupt-<timestamp>" and a fresh store is started; if the directory
    /// cannot be used at all the store lives in memory only. Never returns null.
    static std::unique_ptr<SettingsStore> Open(const std::filesystem::path& dataDir);

    /// A store that lives only as long as the object (tests, headless runs, fallback).
    static std::unique_ptr<SettingsStore> OpenInMemory();

    /// The store that game code reaches statically. If none was set, an in-memory store is
    /// opened on first use (and a warning logged once), so callers never see a missing store.
    static SettingsStore& Current();
    /// Makes `store` current (not owned). Pass null to drop it again.
    static void SetCurrent(SettingsStore* store);

    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    /// The stored integer, or `def` if the key is missing or holds a string.
    int GetInt(std::string_view key, int def = 0);
    void SetInt(std::string_view key, int value);
    /// The stored string, or `def` if the key is missing or holds an integer.
    std::string GetString(std::string_view key, std::string_view def = "");
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key);
    void DeleteKey(std::string_view key);
    /// Every entry, sorted by key (byte order, so case-sensitive).
    std::vector<Entry> All();

    /// Appends an analytics event stamped with the current wall-clock time.
    void RecordEvent(std::string_view name, std::string_view param);
    /// Events in the order they were recorded.
    std::vector<Event> Events();

    /// Schedules a local notification; returns its id (0 if it could not be stored).
    long long ScheduleNotification(std::string_view title, std::string_view body, double fireAt);
    /// Scheduled notifications, earliest first.
    std::vector<Notification> Notifications();
    void CancelNotifications();

    /// False when the store fell back to memory (nothing will survive the process).
    bool IsPersistent() const { return persistent_; }
    /// The database file, empty for an in-memory store.
    const std::filesystem::path& FilePath() const { return file_; }

private:
    enum class Stmt {
        Get,
        Upsert,
        Has,
        Delete,
        All,
        AddEvent,
        ListEvents,
        AddNotification,
        ListNotifications,
        ClearNotifications,
        Count
    };

    SettingsStore(sqlite3* db, std::filesystem::path file, bool persistent);

    bool Prepare();
    sqlite3_stmt* Statement(Stmt which);
    void Write(sqlite3_stmt* stmt, std::string_view what);

    std::mutex mutex_;
    sqlite3* db_ = nullptr;
    std::filesystem::path file_;
    bool persistent_ = false;
    std::vector<sqlite3_stmt*> statements_;
};

} // namespace engine
