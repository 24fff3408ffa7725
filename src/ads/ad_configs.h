#pragma once

#include <array>
#include <string>
#include <vector>

#include "ads/ad_types.h"

struct Ad_ButtonAction {
    Actiontype CurrentAction = Actiontype::Launch_Ad;
    bool IsActive = false;
};

struct Ad_BannerAtPage {
    PageType CurrentPage = PageType::Menu;
    bool IsActive = false;
};

/// The record that steers the ad framework and the reward popups. The asset values come from
/// content/ads/config.json; the remote common document may replace the others at start.
struct Ad_Configs {
    std::string LocalVersion;
    float SharePopDesign = 0.0f;
    float WatchToUnlockPopDesign = 0.0f;
    float GiftBoxPopDesign = 0.0f;
    float DailyGiftsPopDesign = 0.0f;
    float OfflineEarningsPopDesign = 0.0f;
    float CoinsAddedPopDesign = 0.0f;
    int AdDelay = 90;
    float LastAdShownTime = -90.0f;
    int IsDebugOn = 1;
    int IsAdsOn = 1;
    int IsMenuAdOn = 1;
    int IsNativeAdOn = 0;
    std::vector<int> WatchToUnlockPopList_LC;
    std::vector<int> WatchToUnlockPopList_LF;
    std::vector<int> RatingPopInLevels{2, 5};
    std::vector<int> SharingPopInLevels{500};
    std::vector<int> GiftPopInLevels;
    std::vector<int> GiftBoxCoinsList;
    std::string MenuAdImgLink;
    std::string MenuAdLinkTo;
    std::string ExitAdImgLink;
    std::string ExitAdLinkTo;
    std::string MenuAdUrl;
    std::vector<std::string> MgImgLinkList;
    std::vector<std::string> MgLinkToList;
    std::array<Ad_ButtonAction, kActiontypeCount> M_Ad_ButtonAction{};
    std::array<Ad_BannerAtPage, kPageTypeCount> M_Ad_BannerAtPage{};
    std::vector<int> RotationAdsList{1, 2};
    std::vector<int> RotationVideoAdsList{1, 2};
    std::vector<int> RotationBannerAdsList{1, 2};
    std::vector<int> AdPriorityList{1, 1, 1};
    int IsRwdAdBreakEnabled = 0;
    int AdStartFromlvl = 0;
    std::string LiveVersion = "-1";

    /// Resets every value that is not an asset value to its value at start, and the local version
    /// to this build's version. Asset values keep what the content file gave.
    void InitValues();
};
