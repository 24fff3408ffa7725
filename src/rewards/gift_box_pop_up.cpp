/*
 * Trades a watched video for a random amount of coins. ContinueBtnClick starts the video, and its
 * callback closes the box, draws the amount and either hands it to CoinsAddedPopUp or adds it
 * directly. opened_ allows one payment per opening, and Open clears it.
 */
#include "rewards/gift_box_pop_up.h"

#include <random>

#include "ads/ad_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "rewards/coins_added_pop_up.h"
#include "state/game_random.h"
#include "state/progress.h"

namespace {
/// Paid when the configuration lists no amounts: the player has watched the video all the same.
constexpr int kGiftWithoutList = 500;
} // namespace

void GiftBoxPopUp::Awake() {
    instance = this;
    RewardPopup::Awake();
}

void GiftBoxPopUp::Open() {
    opened_ = false;
    ShowPage();
    SlideIn({0.0f, 0.0f}, false, 1000.0f);
    ScaleIn(NoThanksBtn.get(), 1.5f, true);
}

int GiftBoxPopUp::PickAmount() {
    const std::vector<int>& list = AdManager::M_Ad_Configs.GiftBoxCoinsList;
    if (list.empty()) {
        engine::Log("game")->warn("the gift box has no amounts configured; it pays {}", kGiftWithoutList);
        return kGiftWithoutList;
    }
    // Both bounds are inclusive, and size() - 1 relies on the empty list having returned above.
    // Repeating an amount raises its odds: in 100, 100, 500 the 100 comes up two times in three.
    std::uniform_int_distribution<std::size_t> pick(0, list.size() - 1);
    return list[pick(GameRandom::Engine())];
}

void GiftBoxPopUp::ContinueBtnClick() {
    if (opened_) {
        return;
    }
    // The callback may run after the popup is gone, hence the Ref. It tests opened_ again because
    // a second press before the first video ends passes the check above.
    AdManager::ShowRewardVideoWithCallback([self = engine::Ref<GiftBoxPopUp>(this)](bool rewarded) {
        // An unfinished video leaves the box closed and on offer.
        if (!self || !rewarded || self->opened_) {
            return;
        }
        self->opened_ = true;
        self->Close();
        const int amount = PickAmount();
        // Without that design or that popup the coins are added at once, so the gift is still
        // paid.
        if (AdManager::M_Ad_Configs.CoinsAddedPopDesign == 1.0f && CoinsAddedPopUp::instance) {
            CoinsAddedPopUp::instance->Open(amount, RewardDescType::Gift);
        } else {
            progress::AddCoins(amount);
        }
    });
}

void GiftBoxPopUp::NoThanksBtnClick() {
    Close();
}
