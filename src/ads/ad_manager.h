#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/ad_configs.h"
#include "ads/ad_types.h"
#include "engine/core/picture.h"

namespace prefs {
struct StringKey;
}

/// The one place the game talks to about advertisements, reward videos and the popups the remote
/// configuration schedules. Pages report where the player is and what the player just did; the
/// hub decides from the configuration record whether to request or show an interstitial, whether
/// a banner belongs on the page and which popup opens, and it chooses between the two ad networks
/// by rotation lists.
class AdManager {
public:
    using RewardVideoCallback = std::function<void(bool rewarded)>;

    /// Shows a short message to the player and keeps it in the recent-toast list that tests and
    /// the state report read.
    static void ShowToast(const std::string& msg);
    static const std::vector<std::string>& RecentToasts() { return recentToasts_; }
    static void ClearToasts() { recentToasts_.clear(); }
    /// Shows the game manager's messages as toasts.
    static void ListenToGameManager();

    // Reports of pages and actions ----------------------------------------------------------
    /// The player is now on `CurrentPage`; `LvlNo` is the level (1 where none applies).
    static void RunActions(PageType CurrentPage, int LvlNo, int score);
    /// The player did `CurrentAction`; may show an interstitial.
    static void RunActions(Actiontype CurrentAction, int LvlNo, int score);
    /// Reports of the current process, newest last ("InGame 1 0", "Lvl_Win 0 500", ...).
    static const std::vector<std::string>& Reports() { return reports_; }
    /// Every report of the current process, also those the recent list has dropped.
    static long long ReportCount() { return reportCount_; }
    /// Forgets the toasts, the reports and the hub's state, as at process start.
    static void ResetStatics();

    // Interstitials and banners -------------------------------------------------------------
    /// Shows an interstitial if the delay and the start level allow.
    static void ShowAd();
    /// Asks the network at the interstitial rotation position to load one.
    static void RequestAd();
    /// Shows or hides the banner for the current page.
    static void CheckNShowBannerAd();
    static void hideBannerAd();
    static void Request_Banner_Ad();

    // Reward videos ---------------------------------------------------------------------------
    /// Plays a reward video; the callback is called once, after it closes, with whether it was
    /// watched to the end. With no video to show a toast says so and the callback is not called
    /// (it stays pending until the next request replaces it).
    static void ShowRewardVideoWithCallback(RewardVideoCallback SuccessCallback);
    /// Called after a reward video closed: calls and forgets the pending callback.
    static void VideoWatchedSuccessfully(bool isRewarded);
    /// Preloads a reward video at the current rotation position.
    static void RequestRewardVideo();
    /// Moves the reward-video position to a network other than `Value` if the rotation has one.
    static bool IsOtherAdNetworkAvailable(int Value);

    // Popups ------------------------------------------------------------------------------------
    /// The rating or share popup after a won level; always false.
    static bool CheckAndDisplayRateNSharePopUp(int LvlNo);
    static void CheckAndDisplayLCpopUp(int LvlNo);
    static void CheckAndDisplayLFpopUp(int LvlNo);
    /// The daily gift or the offline earnings.
    static void CheckNDisplayReopenPopups();
    static void ShowRatePopUp();
    static void ShowSharePopUp();
    static void ShowSocialBtns();
    static void HideSocialBtns();

    // Coins and social actions ------------------------------------------------------------------
    /// After `waitTime` seconds of game time, grants `coins` through CallbacksController.
    static void AddCoinsWithDelay(float waitTime, int coins, RewardDescType TypeofDesc);
    static void Share(int rewardCoins);
    static void FBLike(int rewardCoins);
    static void YoutubeSubscribe(int rewardCoins);
    static void TwitterFollow(int rewardCoins);
    static void InstagramFollow(int rewardCoins);

    // Other services ------------------------------------------------------------------------------
    /// Opens the publisher's developer page in the store.
    static void ShowMoreGames();
    /// Opens the publisher's privacy policy page.
    static void PrivayPolicyClick();
    static void ShowLeaderBoards() {}
    static void ShowAchievements() {}
    static void SubmitScore(int /*score*/) {}
    static void UnlockAchievements(int /*LvlNo*/) {}

    // The hub's state ---------------------------------------------------------------------------
    static inline float menuAdDelay = 1.0f;
    static inline int PageNavigateCount = 0;
    static inline int RewardToWatchAnotherVideo = 0;
    static inline int OfflineBonus_Hour = 200;
    static inline int DailyBonus = 1000;
    static inline bool IsMenuAdShown = false;
    static inline bool IsForceHideBannerAd = false;
    static inline int AdIndexAtRAdsList = 0;
    static inline int AdIndexAtVideoRAdsList = 0;
    static inline int AdIndexAtBannerAdsList = 0;
    static inline int CurrentLevel = 0;
    static inline bool IsShownAppOpenAdFirstTime = false;
    static inline RewardVideoCallback RewardSuccessEvent;
    static inline bool IsShowBannerAd = false;
    static inline bool RequestRwdFirstTime = false;
    /// Interstitials shown so far (a show that found nothing to show is not counted).
    static int InterstitialsShown();
    /// Whether a full-screen ad (a reward video or an interstitial) is on screen now.
    static bool FullScreenAdShowing();

    // The configuration and the start-up ----------------------------------------------------
    /// The configuration record of this run.
    static inline Ad_Configs M_Ad_Configs;
    /// Rebuilds the networks' preference orders from the rotation lists and resets the three
    /// rotation positions.
    static void SetInitialAdIndex();
    /// Whether the desktop reports a network.
    static bool isWifi_OR_Data_Availble();
    static inline bool IsShowLaunchAppOpenAdFirstTime = true;
    static inline bool IsMenuLoaded = false;
    static inline int SessionCount = 0;
    static inline std::shared_ptr<const engine::WebImage> MenuAdTexture;
    static inline std::shared_ptr<const engine::WebImage> ExitAdTexture;
    static inline std::vector<std::shared_ptr<const engine::WebImage>> MgImgList;
    /// The common configuration document's address; empty: it is not fetched.
    static inline std::string AllCommonUrl;
    /// Chooses the promotion host, the privacy page and the more-games page.
    static inline e_publisher m_publisher = e_publisher::Fernquill;
    /// Chooses the promotion document.
    static inline GameCategory Game_Category = GameCategory::Simulation;
    /// The game runs in landscape.
    static inline bool b_IslandScape = true;
    /// The record as delivered with the game (content/ads/config.json), then InitValues; and the
    /// publisher, category and orientation from the same file. Run once the platform knows the
    /// game's version.
    static void LoadConfiguration();
    /// The two documents' addresses: the common one, and the promotion document of this
    /// publisher and category (MenuAdUrl).
    static void PrepareDownloads();

private:
    static void Report(std::string entry);
    static void PreloadRewardVideo();
    static void setNextInterstitialAdIndex();
    static void SetNextVideoAdIndex();
    static void SetBannerAdIndex();
    static void OpenSocialPage(const char* service, const prefs::StringKey& usedKey, int rewardCoins);
    static inline std::vector<std::string> recentToasts_;
    static inline std::vector<std::string> reports_;
    static inline long long reportCount_ = 0;
};
