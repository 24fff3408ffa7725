#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/settings/settings_store.h"

/// The saved progress as game code uses it: 32-bit integers and strings by key. A key declared
/// with its type and default (IntKey, StringKey) is read with Get and written with Set; a key
/// built at run time is a plain string, whose missing integer reads 0 and missing string "".
/// Every set is seen at once; sets made under one Batch reach the file together or not at all.
namespace prefs {

/// An integer key with the value it reads while it is not stored.
struct IntKey {
    std::string_view name;
    int def = 0;
    /// The stored name, for what takes any key (HasKey, DeleteKey, the store itself).
    constexpr operator std::string_view() const { return name; }
};

/// A string key with the value it reads while it is not stored.
struct StringKey {
    std::string_view name;
    std::string_view def = "";
    constexpr operator std::string_view() const { return name; }
};

/// Groups the sets of one result (a win, a station, a purchase) into one transaction.
class Batch {
public:
    Batch() : batch_(engine::SettingsStore::Current()) {}

private:
    engine::SettingsStore::Batch batch_;
};

/// a + b clamped to the 32-bit range, so a balance near the top stays at the top instead of
/// wrapping negative.
constexpr int SaturatingAdd(int a, int b) {
    const long long sum = static_cast<long long>(a) + static_cast<long long>(b);
    return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

inline int GetInt(std::string_view key, int def = 0) {
    return engine::SettingsStore::Current().GetInt(key, def);
}
// A declared key carries its default: read it with Get, so no reader restates it.
int GetInt(const IntKey& key, int def = 0) = delete;
inline void SetInt(std::string_view key, int value) {
    engine::SettingsStore::Current().SetInt(key, value);
}
inline std::string GetString(std::string_view key, std::string_view def = "") {
    return engine::SettingsStore::Current().GetString(key, def);
}
std::string GetString(const StringKey& key, std::string_view def = "") = delete;
inline void SetString(std::string_view key, std::string_view value) {
    engine::SettingsStore::Current().SetString(key, value);
}
inline bool HasKey(std::string_view key) {
    return engine::SettingsStore::Current().HasKey(key);
}
inline void DeleteKey(std::string_view key) {
    engine::SettingsStore::Current().DeleteKey(key);
}

inline int Get(const IntKey& key) {
    return GetInt(key.name, key.def);
}
inline void Set(const IntKey& key, int value) {
    SetInt(key.name, value);
}
/// A declared integer key as something that asks every frame reads it: from the store the first
/// time, then again only once the store has changed (a set or delete anywhere, another store).
class KeptInt {
public:
    explicit constexpr KeptInt(const IntKey& key) : key_(key) {}
    int Get() {
        const std::uint64_t changes = engine::SettingsStore::Changes();
        if (!read_ || changes != seen_) {
            value_ = GetInt(key_.name, key_.def);
            seen_ = changes;
            read_ = true;
        }
        return value_;
    }

private:
    IntKey key_;
    bool read_ = false;
    std::uint64_t seen_ = 0;
    int value_ = 0;
};

inline std::string Get(const StringKey& key) {
    return GetString(key.name, key.def);
}
inline void Set(const StringKey& key, std::string_view value) {
    SetString(key.name, value);
}

/// Yes/no values are integers that count as set only when exactly 1.
inline bool IsSet(std::string_view key) {
    return GetInt(key) == 1;
}
inline bool IsSet(const IntKey& key) {
    return Get(key) == 1;
}

} // namespace prefs

/// The save keys owned by global state, each declared once with its type and default. The names
/// are stored in players' save files: never rename one.
namespace keys {
/// Written by progress:: alone (state/progress.h), the one writer of the balance.
inline constexpr prefs::IntKey totalCoins{"totalCoins", 0};               // the coin balance
inline constexpr prefs::StringKey TRAINS{"TRAINS", ""};                   // absent: ownership list "1#0#..."
inline constexpr prefs::IntKey PlayerPref{"PlayerPref", 0};               // -1 once counters exist
inline constexpr prefs::IntKey stationCount{"stationCount", 0};           // station stops made
inline constexpr prefs::IntKey distance{"distance", 0};                   // kilometres driven
inline constexpr prefs::IntKey unlockTrain{"unlockTrain", 0};             // train-unlock counter
inline constexpr prefs::IntKey iShareRateCounter{"iShareRateCounter", 0}; // result screens shown
/// The level page's unlocked count; it reads 1 while absent (the first level is always open).
inline constexpr prefs::IntKey UnloackedLevelsCount{"UnloackedLevelsCount", 1};
inline constexpr prefs::IntKey TotalLevelsToUnlock{"TotalLevelsToUnlock", 0};
inline constexpr prefs::IntKey TotalStarsGainedInAllLevels{"TotalStarsGainedInAllLevels", 0};
inline constexpr prefs::IntKey CheckForSounds{"CheckForSounds", 0};   // 1 = all sound muted
inline constexpr prefs::IntKey DoneWithSharing{"DoneWithSharing", 0}; // Share pressed
/// The HUD's guidance (stop distance and marker, signal and horn warnings, the armed branch); 0
/// is the bare game.
inline constexpr prefs::IntKey DrivingAids{"DrivingAids", 1};
/// Absent, or a race entry fee paid on the race page for a race that has not started yet. Set
/// with the fee's debit and cleared when the race starts (the fee is kept) or the player backs
/// out (it is returned); one still set at start-up belongs to a session that ended before its race.
inline constexpr prefs::IntKey RaceFeeHeld{"RaceFeeHeld", 0};
/// 1 once the main menu's play button has been pressed (the tutorial is offered once).
inline constexpr prefs::IntKey TutorialComplete{"TutorialComplete", 0};

/// "StarsGainedInEachLevel" followed by the level number: best stars (0..3) of that level (int, 0).
inline std::string StarsGainedInEachLevel(int level) {
    return "StarsGainedInEachLevel" + std::to_string(level);
}
} // namespace keys
