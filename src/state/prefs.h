#pragma once

#include <algorithm>
#include <climits>
#include <string>
#include <string_view>

#include "engine/settings/settings_store.h"

/// The saved progress as game code uses it: 32-bit integers and strings by key, a missing
/// integer reads 0 and a missing string "" unless a default is passed. Every set is seen at once;
/// sets made under one Batch reach the file together or not at all.
namespace prefs {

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
inline void SetInt(std::string_view key, int value) {
    engine::SettingsStore::Current().SetInt(key, value);
}
inline std::string GetString(std::string_view key, std::string_view def = "") {
    return engine::SettingsStore::Current().GetString(key, def);
}
inline void SetString(std::string_view key, std::string_view value) {
    engine::SettingsStore::Current().SetString(key, value);
}
inline bool HasKey(std::string_view key) {
    return engine::SettingsStore::Current().HasKey(key);
}
inline void DeleteKey(std::string_view key) {
    engine::SettingsStore::Current().DeleteKey(key);
}
/// Yes/no values are integers that count as set only when exactly 1.
inline bool IsSet(std::string_view key) {
    return GetInt(key) == 1;
}

} // namespace prefs

/// The save keys owned by global state, each declared once.
namespace keys {
/// Written by progress:: alone (state/progress.h), the one writer of the balance.
inline constexpr std::string_view totalCoins = "totalCoins";     // int, 0: the coin balance
inline constexpr std::string_view TRAINS = "TRAINS";             // string, absent: ownership list "1#0#..."
inline constexpr std::string_view PlayerPref = "PlayerPref";     // int, 0: -1 once counters exist
inline constexpr std::string_view stationCount = "stationCount"; // int, 0: station stops made
inline constexpr std::string_view distance = "distance";         // int, 0: kilometres driven
inline constexpr std::string_view unlockTrain = "unlockTrain";   // int, 0: train-unlock counter
inline constexpr std::string_view iShareRateCounter = "iShareRateCounter"; // int, 0: result screens shown
inline constexpr std::string_view UnloackedLevelsCount = "UnloackedLevelsCount"; // int, 0 (read with 1)
inline constexpr std::string_view TotalLevelsToUnlock = "TotalLevelsToUnlock";   // int, 0
inline constexpr std::string_view TotalStarsGainedInAllLevels = "TotalStarsGainedInAllLevels"; // int, 0
inline constexpr std::string_view CheckForSounds = "CheckForSounds";   // int, 0: 1 = all sound muted
inline constexpr std::string_view DoneWithSharing = "DoneWithSharing"; // int, 0: Share pressed
/// int, 1: the HUD's guidance (stop distance and marker, signal and horn warnings, the armed
/// branch); 0 is the bare game. Read with the default 1.
inline constexpr std::string_view DrivingAids = "DrivingAids";
/// int, absent: a race entry fee paid on the race page for a race that has not started yet. Set with
/// the fee's debit and cleared when the race starts (the fee is kept) or the player backs out (it
/// is returned); one still set at start-up belongs to a session that ended before its race.
inline constexpr std::string_view RaceFeeHeld = "RaceFeeHeld";

/// "StarsGainedInEachLevel" followed by the level number: best stars (0..3) of that level.
inline std::string StarsGainedInEachLevel(int level) {
    return "StarsGainedInEachLevel" + std::to_string(level);
}
} // namespace keys
