#pragma once

#include <string>
#include <string_view>

#include "engine/settings/settings_store.h"

/// The saved progress as game code uses it: 32-bit integers and strings by key, a missing
/// integer reads 0 and a missing string "" unless a default is passed, every set written at once.
namespace prefs {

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
/// Yes/no values are integers that count as set only when exactly 1.
inline bool IsSet(std::string_view key) {
    return GetInt(key) == 1;
}

} // namespace prefs

/// The save keys owned by global state, each declared once.
namespace keys {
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

/// "StarsGainedInEachLevel" followed by the level number: best stars (0..3) of that level.
inline std::string StarsGainedInEachLevel(int level) {
    return "StarsGainedInEachLevel" + std::to_string(level);
}
} // namespace keys
