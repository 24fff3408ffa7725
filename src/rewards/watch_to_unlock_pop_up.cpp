/*
 * Runs the unlock offer in two views, the offer itself and the confirmation. Open picks the next
 * locked item and shows its preview; a completed video stores the unlock, sets IsShowUnlockedPop
 * and calls Open again, which then takes the confirmation branch. SelectedUpgradeIndex links the
 * steps: it is a position used for both AllUpgrades and UnlockUpgradeIndexs, so the two lists must
 * keep the same order.
 */
#include "rewards/watch_to_unlock_pop_up.h"

#include <algorithm>

#include "ads/ad_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"
#include "ui_kit/kit_space.h"

void WatchToUnlockPopUp::Awake() {
    instance = this;
    RewardPopup::Awake();
}

std::string WatchToUnlockPopUp::UnlockedKey(int item) {
    // The train page reads the same key to offer the scheme (rewards/livery_content.h).
    return "Sportbike_" + std::to_string(item);
}

void WatchToUnlockPopUp::ShowPreview(bool shown) {
    if (PreviewCamera) {
        PreviewCamera->SetActive(shown);
    }
    // Every preview goes off first, so at most the selected one is left on, and none when the
    // popup closes.
    for (auto& upgrade : AllUpgrades) {
        if (upgrade) {
            upgrade->SetActive(false);
        }
    }
    const auto at = static_cast<std::size_t>(SelectedUpgradeIndex);
    if (shown && SelectedUpgradeIndex >= 0 && at < AllUpgrades.size() && AllUpgrades[at]) {
        AllUpgrades[at]->SetActive(true);
    }
}

void WatchToUnlockPopUp::Open() {
    // An empty list also counts as all unlocked, so without items the offer does not open.
    const bool allUnlocked = std::all_of(UnlockUpgradeIndexs.begin(), UnlockUpgradeIndexs.end(),
                                         [](int item) { return prefs::GetInt(UnlockedKey(item)) != 0; });
    if (allUnlocked && !IsShowUnlockedPop) {
        return; // nothing left to offer
    }
    ShowPage();
    for (engine::GameObject* view : {WatchTounlockPop.get(), CongratulationsPop.get()}) {
        if (view) {
            view->SetActive(false);
        }
    }
    if (IsShowUnlockedPop) {
        prefs::Set(UpgradeSingleItemWatch, 1);
        if (CongratulationsPop) {
            CongratulationsPop->SetActive(true);
        }
    } else {
        if (WatchTounlockPop) {
            WatchTounlockPop->SetActive(true);
        }
        // Chosen before ShowPreview reads it. The confirmation branch leaves it alone, so the
        // preview there is still the item just unlocked.
        SelectedUpgradeIndex = GetLockedUpgradeIndex();
        ScaleIn(NoThanksBtn.get(), 0.5f, false);
    }
    ShowPreview(true);
    SlideIn({0.0f, 0.0f}, false, 1000.0f);
    // Declining is hard to see for the first seconds: its text fades in late.
    engine::Transform* caption = NoThanksBtn && !NoThanksBtn->transform().children().empty()
                                     ? NoThanksBtn->transform().children()[0]
                                     : nullptr;
    if (caption) {
        engine::GameObject* text = &caption->gameObject();
        // Stops a fade left from an earlier opening, which would otherwise work against the alpha
        // reset on the next line.
        engine::Tween::cancel(text);
        kit::SetAlpha(*text, true, 0.0f);
        engine::Tween::alpha(text, 1.0f, 2.0f).setDelay(2.0f).setIgnoreTimeScale(kit::FrozenNow());
    }
}

int WatchToUnlockPopUp::GetLockedUpgradeIndex() {
    const int count = static_cast<int>(UnlockUpgradeIndexs.size());
    if (count == 0) {
        return 0;
    }
    // The stored position moves on by one per look, skipping unlocked items; bounded so that a
    // list with nothing locked left cannot loop (Open never asks then).
    int i = prefs::Get(CurrentUpgradeIndex);
    for (int tries = 0; tries < count; ++tries) {
        // With three items, a stored -1 gives 0 and a stored 2 wraps to 0. If 0 is stored and
        // position 1 is unlocked, the loop passes 1 and returns 2.
        i = i + 1 < count && i + 1 >= 0 ? i + 1 : 0;
        prefs::Set(CurrentUpgradeIndex, i);
        if (prefs::GetInt(UnlockedKey(UnlockUpgradeIndexs[static_cast<std::size_t>(i)])) == 0) {
            return i;
        }
    }
    return i;
}

void WatchToUnlockPopUp::WatchToUnlockBtnClick() {
    if (IsShowUnlockedPop || unlocking_) {
        return;
    }
    // Blocks further presses until the video's callback arrives, so one offer cannot start two
    // videos.
    unlocking_ = true;
    AdManager::ShowRewardVideoWithCallback([self = engine::Ref<WatchToUnlockPopUp>(this)](bool rewarded) {
        if (!self) {
            return;
        }
        self->unlocking_ = false;
        // A negative index becomes a huge unsigned value, so the size test below rejects it too.
        const auto at = static_cast<std::size_t>(self->SelectedUpgradeIndex);
        if (!rewarded || self->IsShowUnlockedPop || at >= self->UnlockUpgradeIndexs.size()) {
            return; // an unfinished video leaves the offer as it was
        }
        prefs::SetInt(UnlockedKey(self->UnlockUpgradeIndexs[at]), 1);
        // Must be set before Open, which would otherwise look for another offer instead of
        // confirming this one.
        self->IsShowUnlockedPop = true;
        self->Open();
    });
}

void WatchToUnlockPopUp::ContinueBtnClick() {
    Close();
}

void WatchToUnlockPopUp::Close() {
    ShowPreview(false);
    HidePage();
}
