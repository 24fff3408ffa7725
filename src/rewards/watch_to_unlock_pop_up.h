#pragma once

#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "rewards/reward_popup.h"
#include "state/prefs.h"

namespace engine {
class GameObject;
}

/// Offers one locked item (a train livery) for a reward video, and confirms the unlock. The
/// offers rotate through the items, skipping unlocked ones, and the rotation survives restarts.
class WatchToUnlockPopUp : public RewardPopup {
public:
    static inline engine::Ref<WatchToUnlockPopUp> instance;

    /// Declines; its first child holds the button's text.
    engine::Ref<engine::GameObject> NoThanksBtn;
    engine::Ref<engine::GameObject> WatchTounlockPop;
    engine::Ref<engine::GameObject> CongratulationsPop;
    /// Shown with the item previews, hidden with the popup.
    engine::Ref<engine::GameObject> PreviewCamera;
    /// True once an item was unlocked in this run, so the next Open confirms it.
    bool IsShowUnlockedPop = false;
    /// The preview of each offerable item, by position in UnlockUpgradeIndexs.
    std::vector<engine::Ref<engine::GameObject>> AllUpgrades;
    int SelectedUpgradeIndex = 0;
    /// The item numbers that can be offered.
    std::vector<int> UnlockUpgradeIndexs;

    void Awake() override;

    void Open();
    void Close() override;
    void WatchToUnlockBtnClick();
    void ContinueBtnClick();
    /// The next position in UnlockUpgradeIndexs, after the stored one, whose item is locked.
    int GetLockedUpgradeIndex();

    /// "Sportbike_" + n: 1 once item n was unlocked by a video.
    static std::string UnlockedKey(int item);
    static inline constexpr prefs::IntKey CurrentUpgradeIndex{"CurrentUpgradeIndex", -1};
    static inline constexpr prefs::IntKey UpgradeSingleItemWatch{"UpgradeSingleItemWatch", 0};

private:
    bool unlocking_ = false;

    void ShowPreview(bool shown);
};
