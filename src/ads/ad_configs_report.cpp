/*
 * Copies an Ad_Configs into a JSON object keyed by member name, leaving the record untouched.
 * Lists become arrays, while the two switch tables are reduced to arrays of plain booleans.
 */
#include "ads/ad_configs_report.h"

#include <nlohmann/json.hpp>

nlohmann::json AdConfigsJson(const Ad_Configs& c) {
    // Starts as null; the first keyed assignment turns it into an object.
    nlohmann::json j;
    j["LocalVersion"] = c.LocalVersion;
    // Floats are widened to double, so a value such as 0.1f prints as 0.10000000149011612.
    j["SharePopDesign"] = c.SharePopDesign;
    j["WatchToUnlockPopDesign"] = c.WatchToUnlockPopDesign;
    j["GiftBoxPopDesign"] = c.GiftBoxPopDesign;
    j["DailyGiftsPopDesign"] = c.DailyGiftsPopDesign;
    j["OfflineEarningsPopDesign"] = c.OfflineEarningsPopDesign;
    j["CoinsAddedPopDesign"] = c.CoinsAddedPopDesign;
    j["AdDelay"] = c.AdDelay;
    j["LastAdShownTime"] = c.LastAdShownTime;
    j["IsDebugOn"] = c.IsDebugOn;
    j["IsAdsOn"] = c.IsAdsOn;
    j["IsMenuAdOn"] = c.IsMenuAdOn;
    j["IsNativeAdOn"] = c.IsNativeAdOn;
    j["WatchToUnlockPopList_LC"] = c.WatchToUnlockPopList_LC;
    j["WatchToUnlockPopList_LF"] = c.WatchToUnlockPopList_LF;
    j["RatingPopInLevels"] = c.RatingPopInLevels;
    j["SharingPopInLevels"] = c.SharingPopInLevels;
    j["GiftPopInLevels"] = c.GiftPopInLevels;
    j["GiftBoxCoinsList"] = c.GiftBoxCoinsList;
    j["MenuAdImgLink"] = c.MenuAdImgLink;
    j["MenuAdLinkTo"] = c.MenuAdLinkTo;
    j["ExitAdImgLink"] = c.ExitAdImgLink;
    j["ExitAdLinkTo"] = c.ExitAdLinkTo;
    j["MenuAdUrl"] = c.MenuAdUrl;
    j["MgImgLinkList"] = c.MgImgLinkList;
    j["MgLinkToList"] = c.MgLinkToList;
    // Only the flag is kept, so a reader has to know the enum order: after InitValues, index k
    // stands for Actiontype value k. Starting from array() keeps an empty table as [] instead of
    // null.
    nlohmann::json actions = nlohmann::json::array();
    for (const Ad_ButtonAction& a : c.M_Ad_ButtonAction) {
        actions.push_back(a.IsActive);
    }
    j["M_Ad_ButtonAction"] = actions;
    // Same scheme, indexed by PageType; after InitValues only the Pause position is true.
    nlohmann::json pages = nlohmann::json::array();
    for (const Ad_BannerAtPage& p : c.M_Ad_BannerAtPage) {
        pages.push_back(p.IsActive);
    }
    j["M_Ad_BannerAtPage"] = pages;
    j["RotationAdsList"] = c.RotationAdsList;
    j["RotationVideoAdsList"] = c.RotationVideoAdsList;
    j["RotationBannerAdsList"] = c.RotationBannerAdsList;
    j["AdPriorityList"] = c.AdPriorityList;
    j["IsRwdAdBreakEnabled"] = c.IsRwdAdBreakEnabled;
    j["AdStartFromlvl"] = c.AdStartFromlvl;
    j["LiveVersion"] = c.LiveVersion;
    return j;
}
