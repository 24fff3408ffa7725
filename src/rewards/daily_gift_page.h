#pragma once

#include "engine/core/ref.h"
#include "rewards/reward_popup.h"

namespace engine {
class GameObject;
class Text;
} // namespace engine

/// The daily gift on the main menu: an amount to claim, or twice that after a reward video.
class DailyGiftPage : public RewardPopup {
public:
    /// The menu's gift popup, or nullptr where there is none.
    static DailyGiftPage* Instance();

    engine::Ref<engine::GameObject> ClaimDouble;
    engine::Ref<engine::GameObject> Claim;
    engine::Ref<engine::GameObject> CloseBtn;
    engine::Ref<engine::GameObject> CoinEffect;
    engine::Ref<engine::Text> RewardValueTxt;
    /// Coins of this gift; set on opening.
    int CoinsCount = 0;

    void Awake() override;

    /// Shows the gift of DailyBonus coins and restarts the 24-hour period.
    void Open();
    /// Grants CoinsCount.
    void ClaimBtnClick();
    /// Grants twice CoinsCount after a completed reward video, CoinsCount after an unfinished one.
    void ClaimVideoBtnClick();

protected:
    int& OfferedCoins() override { return CoinsCount; }

private:
    static inline engine::Ref<DailyGiftPage> _instance;
};
