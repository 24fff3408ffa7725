#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/ad_configs.h"
#include "ads/ad_types.h"

namespace engine {
struct WebImage;
}

/// The ad framework's hub. So far: the toast, the reports of pages and results, and reward
/// videos through the simulated ad network.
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

    static void RunActions(PageType page, int level, int coins);
    static void RunActions(Actiontype action, int level, int coins);
    /// Plays a reward video; the callback is called once, after it closes, with whether it was
    /// watched to the end. With no video to show a toast says so and the callback is not called.
    static void ShowRewardVideoWithCallback(RewardVideoCallback SuccessCallback);
    static void ShowMoreGames();
    /// Reports of the current process, newest last ("InGame 1 0", "Lvl_Win 0 500", ...).
    static const std::vector<std::string>& Reports() { return reports_; }
    /// Every report of the current process, also those the recent list has dropped.
    static long long ReportCount() { return reportCount_; }
    /// Forgets the toasts and the reports, as at process start.
    static void ResetStatics();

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
    static inline std::vector<std::string> recentToasts_;
    static inline std::vector<std::string> reports_;
    static inline long long reportCount_ = 0;
};
