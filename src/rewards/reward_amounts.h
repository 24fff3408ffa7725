#pragma once

/// The coin amounts the reward popups pay, as the ad framework starts them; a scene or the
/// framework may change them for a run.
struct RewardAmounts {
    /// Coins of one daily gift.
    static inline int DailyBonus = 1000;
    /// Coins per whole hour of offline earnings; five times this is the most one payout gives.
    static inline int OfflineBonus_Hour = 200;
    /// Added to the number a "coins added" toast shows.
    static inline int RewardToWatchAnotherVideo = 0;
};
