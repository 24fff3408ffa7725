#pragma once

#include "engine/ads/simulated_network.h"

/// Network 1's app-open advertisement: loaded at start, shown at launch while the launch ad is
/// still wanted and on every return of the game to the foreground, never once it is older than
/// four hours.
class AppOpenAdManager {
public:
    static AppOpenAdManager& Instance();
    static void ResetStatics();

    static constexpr double TIMEOUT = 4.0 * 3600.0;
    /// A loaded app-open ad is held.
    bool AdmobAppOpenAd = false;
    bool isShowingAd = false;
    /// When the held ad was loaded (seconds of the ad networks' clock).
    double _expireTime = 0.0;

    void LoadAd();
    /// A held ad loaded less than TIMEOUT ago.
    bool IsAdAvailable() const;
    void ShowAdIfAvailable();
    /// The game's window came back to the foreground.
    void OnApplicationForeground() { ShowAdIfAvailable(); }
    /// Network 1's app-open notices.
    void OnEvent(const engine::AdEvent& e);

private:
    AppOpenAdManager() = default;
};
