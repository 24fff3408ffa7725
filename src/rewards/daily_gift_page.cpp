/*
 * Presents the daily bonus and restarts the gift period as soon as it is shown. Open sets the
 * amount, starts the offer and brings the buttons in; both claims then go through RewardPopup,
 * which reaches the amount through OfferedCoins.
 */
#include "rewards/daily_gift_page.h"

#include "engine/core/game_object.h"
#include "engine/core/instance_slot.h"
#include "engine/ui/text.h"
#include "rewards/date_controller.h"
#include "rewards/reward_amounts.h"

DailyGiftPage* DailyGiftPage::Instance() {
    return engine::FindInstance(_instance);
}

void DailyGiftPage::Awake() {
    _instance = this;
    RewardPopup::Awake();
}

void DailyGiftPage::Open() {
    ShowPage();
    if (CoinEffect) {
        CoinEffect->SetActive(false);
    }
    SlideIn({0.0f, 0.0f}, true, -1000.0f);
    // The amount must be in place before StartOffer and before the text is written from it.
    CoinsCount = RewardAmounts::DailyBonus;
    StartOffer();
    if (RewardValueTxt) {
        RewardValueTxt->text = std::to_string(CoinsCount);
    }
    ScaleIn(ClaimDouble.get(), 0.6f, true);
    ScaleIn(Claim.get(), 0.8f, true);
    // Closing becomes possible only after both claims are on offer.
    ScaleIn(CloseBtn.get(), 2.5f, false);
    // The period restarts on showing, not on claiming, so closing the page unclaimed still uses up
    // this gift.
    if (DateController* dates = DateController::Instance()) {
        dates->SetDailyGiftLastTime();
    }
}

void DailyGiftPage::ClaimBtnClick() {
    ClaimOffer(CoinEffect.get(), kCloseAfterClaim);
}

void DailyGiftPage::ClaimVideoBtnClick() {
    // An unfinished video still grants the single gift.
    ClaimTwiceAfterVideo(CoinEffect.get(), kCloseAfterClaim, true);
}
