#pragma once

#include "engine/core/ref.h"
#include "rewards/reward_popup.h"

namespace engine {
class GameObject;
class Text;
} // namespace engine

/// Coins for the whole hours since this popup was last shown, at most five hours' worth; left
/// only by claiming (the amount, or twice it after a reward video).
class OfflineEarningsPage : public RewardPopup {
public:
    /// The menu's offline earnings popup, or nullptr where there is none.
    static OfflineEarningsPage* Instance();

    engine::Ref<engine::GameObject> ClaimDouble;
    engine::Ref<engine::GameObject> Claim;
    engine::Ref<engine::GameObject> CoinsBlastEffect;
    engine::Ref<engine::Text> CoinsTxt;
    /// Coins of this payout; set on opening.
    int offlineEarningcount = 0;
    /// The hours the last opening paid for, for the state report.
    static inline int lastPaidHours = -1;

    void Awake() override;

    /// Shows the payout for `Hours` elapsed (fractional, at least 1) and restarts the period.
    void Open(double Hours);
    void ClaimBtnClick();
    void Claim_DoubleClick();

protected:
    int& OfferedCoins() override { return offlineEarningcount; }

private:
    static inline engine::Ref<OfflineEarningsPage> _instance;
};
