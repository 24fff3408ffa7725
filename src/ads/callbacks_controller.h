#pragma once

#include "ads/ad_types.h"

/// The game-side hook through which the ad framework grants coins.
class CallbacksController {
public:
    /// Adds `coins` to the coin balance; why and how they were earned do not change the amount.
    static void AddCoins(int coins, RewardDescType rewardDescType, RewardType rewardType);
    static void AddCoins(int coins);
};
