#pragma once

#include "ads/ad_types.h"
#include "engine/core/ref.h"
#include "rewards/reward_popup.h"

namespace engine {
class GameObject;
class Text;
} // namespace engine

/// An amount with its reason, claimed as it is or twice over after a reward video.
class CoinsAddedPopUp : public RewardPopup {
public:
    static inline engine::Ref<CoinsAddedPopUp> instance;

    engine::Ref<engine::GameObject> ClaimBtn;
    engine::Ref<engine::GameObject> Claim2XBtn;
    engine::Ref<engine::Text> Desc;
    engine::Ref<engine::Text> RewardDesc;
    /// The amount on offer.
    int gotCoins = 0;

    void Awake() override;

    void Open(int Coins, RewardDescType rewardType);
    void ClaimBtnClick();
    void Claim2XBtnClick();

    /// The reason text of `type`, or nullptr for the welcome gift, which keeps the text it has.
    static const char* DescText(RewardDescType type);

protected:
    int& OfferedCoins() override { return gotCoins; }
};
