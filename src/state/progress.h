#pragma once

#include "state/prefs.h"

/// The coin balance and the results that pay into it. This is the one writer of "totalCoins": every
/// credit and debit goes through here, in one transaction with whatever the coins pay for, and
/// refreshes `GameManager::totalCoins` in the same call, so the cache never lags a write. Readers
/// read the store through Balance().
namespace progress {

/// The saved balance. A number another program stored outside the 32-bit range reads as the
/// largest (or smallest) balance the game keeps, never as 0.
int Balance();

/// Adds `coins` to the saved balance (saturating) and returns the new balance.
int AddCoins(int coins);

/// Takes `cost` coins if the balance covers it; false (and nothing taken) otherwise.
bool SpendCoins(int cost);

struct LevelWin {
    int level = 1;       ///< the level just won
    int stars = 0;       ///< stars earned this time (only a better result is kept)
    int totalLevels = 0; ///< levels whose best stars add up to the total
    int coins = 0;       ///< the reward
    int nextLevel = 1;   ///< the level this win unlocks
};

/// A won level: best stars, star total, coins and unlock together. Returns the new balance.
int SaveLevelWin(const LevelWin& win);

/// An endless-mode station stop: the stop count and the coins it pays, together.
void SaveStationStop(int stationCount, int coins);

/// Takes a race's entry fee and notes it as held for a race not yet started, together; false (and
/// nothing taken) when the balance does not cover it. A fee still held from an earlier choice is
/// returned first, so only one race is ever paid for at a time.
bool HoldRaceFee(int fee);

/// The race has started: the held fee is kept whatever happens next. True when a fee was held,
/// that is when this race was entered through the race page and so races for its prize.
bool KeepRaceFee();

/// The player left before the race started (or a session ended before it): the held fee goes back
/// to the balance. Returns the coins returned (0 when none was held).
int ReturnRaceFee();

} // namespace progress
