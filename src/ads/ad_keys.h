#pragma once

#include "state/prefs.h"

/// The saved keys the ad hub reads and writes.
namespace ad_keys {
inline constexpr prefs::IntKey LevelsPageNavigationCount{"LevelsPageNavigationCount", 1};
inline constexpr prefs::IntKey UpgradePageNavigationCount{"UpgradePageNavigationCount", 1};
inline constexpr prefs::IntKey MenuPageNavigationCount{"MenuPageNavigationCount", 0}; // shown only
inline constexpr prefs::StringKey IsRated{"IsRated", "false"};                        // "false" until rated
inline constexpr prefs::IntKey UpgradeSingleItemWatch{"UpgradeSingleItemWatch", 0};   // 1: no offers
inline constexpr prefs::StringKey FacebookUsed{"FacebookUsed", ""};                   // "true" once opened
inline constexpr prefs::StringKey YoutubeUsed{"YoutubeUsed", ""};                     // "true" once opened
inline constexpr prefs::StringKey TwitterUsed{"TwitterUsed", ""};                     // "true" once opened
inline constexpr prefs::StringKey InstagramUsed{"InstagramUsed", ""};                 // "true" once opened
/// The consent answer: absent while unanswered, 1 personalised ads allowed, 0 not.
inline constexpr prefs::IntKey AdConsent{"AdConsent", -1};
} // namespace ad_keys
