/*
 * Turns hours away into coins and puts them on offer in a popup. Open fixes the amount; the base
 * class then reads it through OfferedCoins and pays it once per showing, single or doubled after a
 * video. The period restarts on opening, not on claiming.
 */
#include "rewards/offline_earnings_page.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/instance_slot.h"
#include "engine/ui/text.h"
#include "rewards/date_controller.h"
#include "rewards/reward_amounts.h"
#include "state/process_state.h"

namespace {
constexpr int kMostHours = 5;
const ProcessState::Group kOfflineEarningsState{
    "OfflineEarningsPage", ProcessState::StartValues(OfflineEarningsPage::lastPaidHours)};
} // namespace

OfflineEarningsPage* OfflineEarningsPage::Instance() {
    return engine::FindInstance(_instance);
}

void OfflineEarningsPage::Awake() {
    _instance = this;
    RewardPopup::Awake();
}

void OfflineEarningsPage::Open(double Hours) {
    ShowPage();
    // Whole hours, and never more than five hours' worth (a long absence pays the cap).
    lastPaidHours = static_cast<int>(std::clamp(std::trunc(Hours), 0.0, static_cast<double>(kMostHours)));
    // At 200 an hour, 2.7 hours offers 400 and 9 hours offers 1000. The product is made in long
    // long so that a large hourly rate is capped instead of overflowing int.
    offlineEarningcount = static_cast<int>(std::clamp(
        static_cast<long long>(RewardAmounts::OfflineBonus_Hour) * lastPaidHours, 0LL, 2147483647LL));
    StartOffer();
    if (CoinsTxt) {
        CoinsTxt->text = std::to_string(offlineEarningcount);
    }
    SlideIn({0.0f, 0.0f}, true, -1000.0f);
    ScaleIn(ClaimDouble.get(), 0.4f, true);
    ScaleIn(Claim.get(), 0.6f, true);
    if (DateController* dates = DateController::Instance()) {
        dates->SetOfflineEarningLastTime();
    }
}

void OfflineEarningsPage::ClaimBtnClick() {
    ClaimOffer(CoinsBlastEffect.get(), kCloseAfterClaim);
}

void OfflineEarningsPage::Claim_DoubleClick() {
    // An unfinished video still grants the single amount.
    ClaimTwiceAfterVideo(CoinsBlastEffect.get(), kCloseAfterClaim, true);
}
