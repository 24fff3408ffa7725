/*
 * Offers an amount of coins with a line saying why, and leaves the granting to the claim methods
 * of RewardPopup. Open stores the amount and fills the texts before the page slides in; the two
 * buttons then choose a plain claim or a doubled one after a video.
 */
#include "rewards/coins_added_pop_up.h"

#include "engine/core/game_object.h"
#include "engine/ui/text.h"

void CoinsAddedPopUp::Awake() {
    instance = this;
    RewardPopup::Awake();
}

// The two empty results differ: nullptr makes Open leave the present text alone, while "" clears
// it.
const char* CoinsAddedPopUp::DescText(RewardDescType type) {
    switch (type) {
    case RewardDescType::WelcomeGift:
        return nullptr;
    case RewardDescType::WatchVideo:
        return "Thank you for Watching!";
    case RewardDescType::Sharing:
        return "Thank you for Sharing!";
    case RewardDescType::Rating:
        return "Thank you for Rating!";
    case RewardDescType::Gift:
        return "Claim your gift.";
    case RewardDescType::Notification:
    case RewardDescType::Other:
        break;
    }
    return "";
}

void CoinsAddedPopUp::Open(int Coins, RewardDescType rewardType) {
    // The base class reaches this amount through OfferedCoins, so it is set before StartOffer.
    gotCoins = Coins;
    StartOffer();
    ShowPage();
    if (const char* text = DescText(rewardType); text && Desc) {
        Desc->text = text;
    }
    if (RewardDesc) {
        RewardDesc->text = std::to_string(Coins);
    }
    SlideIn({0.0f, -20.0f}, false, 1000.0f);
    // The double claim is offered first, the plain claim only later.
    ScaleIn(Claim2XBtn.get(), 0.4f, true);
    ScaleIn(ClaimBtn.get(), 2.5f, true);
}

void CoinsAddedPopUp::ClaimBtnClick() {
    ClaimOffer(nullptr, 0.0f);
}

void CoinsAddedPopUp::Claim2XBtnClick() {
    // An unfinished video changes nothing: the plain claim is still there.
    ClaimTwiceAfterVideo(nullptr, 0.5f, false);
}
