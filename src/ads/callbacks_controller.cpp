#include "ads/callbacks_controller.h"

#include "engine/core/log.h"
#include "state/progress.h"

void CallbacksController::AddCoins(int coins, RewardDescType rewardDescType, RewardType rewardType) {
    engine::Log("ads")->info("coins granted: {} (why {}, kind {})", coins, static_cast<int>(rewardDescType),
                             static_cast<int>(rewardType));
    AddCoins(coins);
}

void CallbacksController::AddCoins(int coins) {
    // The balance's one writer also refreshes the game manager's cached total.
    progress::AddCoins(coins);
}
