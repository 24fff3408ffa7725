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

/// The writes behind the game's results, each in one transaction.
namespace progress {

/// Adds `coins` to the saved balance (saturating) and returns the new balance.
inline int AddCoins(int coins) {
    const int balance = prefs::SaturatingAdd(prefs::GetInt(keys::totalCoins), coins);
    prefs::SetInt(keys::totalCoins, balance);
    return balance;
}

/// Takes `cost` coins if the balance covers it; false (and nothing taken) otherwise.
inline bool SpendCoins(int cost) {
    const int balance = prefs::GetInt(keys::totalCoins);
    if (cost < 0 || balance < cost) {
        return false;
    }
    prefs::SetInt(keys::totalCoins, balance - cost);
    return true;
}

struct LevelWin {
    int level = 1;       ///< the level just won
    int stars = 0;       ///< stars earned this time (only a better result is kept)
    int totalLevels = 0; ///< levels whose best stars add up to the total
    int coins = 0;       ///< the reward
    int nextLevel = 1;   ///< the level this win unlocks
};

/// A won level: best stars, star total, coins and unlock together. Returns the new balance.
inline int SaveLevelWin(const LevelWin& win) {
    prefs::Batch batch;
    const std::string starsKey = keys::StarsGainedInEachLevel(win.level);
    if (prefs::GetInt(starsKey) < win.stars) {
        prefs::SetInt(starsKey, win.stars);
    }
    int total = 0;
    for (int level = 1; level <= win.totalLevels; ++level) {
        total = prefs::SaturatingAdd(total, prefs::GetInt(keys::StarsGainedInEachLevel(level)));
    }
    prefs::SetInt(keys::TotalStarsGainedInAllLevels, total);
    const int balance = AddCoins(win.coins);
    if (win.nextLevel >= prefs::GetInt(keys::TotalLevelsToUnlock)) {
        prefs::SetInt(keys::TotalLevelsToUnlock, win.nextLevel);
    }
    return balance;
}

/// An endless-mode station stop: the stop count and the coins it pays, together.
inline void SaveStationStop(int stationCount, int coins) {
    prefs::Batch batch;
    prefs::SetInt(keys::stationCount, stationCount);
    if (coins != 0) {
        AddCoins(coins);
    }
}

} // namespace progress
