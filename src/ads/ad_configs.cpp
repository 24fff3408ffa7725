/*
 * Puts an Ad_Configs back to its start state, whatever it held before. The design numbers,
 * GiftBoxCoinsList and AdPriorityList are not assigned, so they survive the reset.
 */
#include "ads/ad_configs.h"

#include "engine/core/platform.h"

void Ad_Configs::InitValues() {
    LocalVersion = engine::Platform::version();
    AdDelay = 20;
    // One full delay before time zero, here -20, so at time 0 the delay has already elapsed.
    // AdDelay has to be set first, or the old delay would be used.
    LastAdShownTime = -static_cast<float>(AdDelay);
    IsDebugOn = 1;
    IsAdsOn = 1;
    IsMenuAdOn = 1;
    IsNativeAdOn = 0;
    WatchToUnlockPopList_LC.clear();
    WatchToUnlockPopList_LF.clear();
    RatingPopInLevels = {2, 5};
    SharingPopInLevels = {500};
    GiftPopInLevels.clear();
    MenuAdImgLink.clear();
    MenuAdLinkTo.clear();
    ExitAdImgLink.clear();
    ExitAdLinkTo.clear();
    MenuAdUrl.clear();
    MgImgLinkList.clear();
    MgLinkToList.clear();
    // Entry k describes enum value k: the switches are looked up by the value, not the label.
    for (std::size_t k = 0; k < M_Ad_ButtonAction.size(); ++k) {
        M_Ad_ButtonAction[k] = {static_cast<Actiontype>(k), false};
    }
    // These switches follow the loop because it writes false to each entry.
    M_Ad_ButtonAction[static_cast<std::size_t>(Actiontype::Lvl_Win)].IsActive = true;
    M_Ad_ButtonAction[static_cast<std::size_t>(Actiontype::Lvl_Fail)].IsActive = true;
    for (std::size_t k = 0; k < M_Ad_BannerAtPage.size(); ++k) {
        M_Ad_BannerAtPage[k] = {static_cast<PageType>(k), false};
    }
    M_Ad_BannerAtPage[static_cast<std::size_t>(PageType::Pause)].IsActive = true;
    RotationAdsList = {1, 2};
    RotationVideoAdsList = {1, 2};
    RotationBannerAdsList = {1, 2};
    IsRwdAdBreakEnabled = 0;
    AdStartFromlvl = 0;
    LiveVersion = "-1";
}
