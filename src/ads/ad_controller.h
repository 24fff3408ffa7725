#pragma once

#include <string>
#include <vector>

#include "engine/ads/main_thread_queue.h"
#include "engine/ads/simulated_network.h"

namespace engine {
class SimulatedAdNetwork;
}

/// Drives the two ad networks side by side for the hub: for each kind of ad it requests, shows
/// and, when a load fails, falls through to the next network of a preference order built from
/// the remote configuration, trying each entry at most once per cycle.
///
/// Network 1 raises its notices on the main thread; network 2 raises them from a thread of its
/// own, so they are queued and taken on the main thread once a frame. A reward video's result
/// is handed to the hub a frame after its closed notice, so a reward notice that trails the
/// closed one still counts.
class AdController {
public:
    enum class AdType { Admob = 1, IronSource = 2 };

    /// The one controller of the process.
    static AdController& Instance();
    /// Forgets every request, flag and order, as at process start.
    static void ResetStatics();

    bool IsInterstitialAdRequested = false;
    bool IsRewardAdRequested = false;
    bool IsBannerAdRequested = false;
    bool IsAdmobBannerAdLoaded = false;
    bool IsShowingAdmobBannerAd = false;
    bool IsIronsourceBannerAdLoaded = false;
    bool IsShowingIronsourceBannerAd = false;
    int possibleInterstitialRequestTypeCount = 2;
    int possibleRewardedRequestTypeCount = 1;
    int possibleBannerRequestTypeCount = 1;
    int RequestInterstitialLoopCheckCount = 0;
    int RequestRewardedLoopCheckCount = 0;
    int RequestBannerLoopCheckCount = 0;
    AdType CurrentInterstitialAdType_Request = AdType::Admob;
    AdType CurrentRewardAdType_Request = AdType::Admob;
    AdType CurrentBannerAdType_Request = AdType::Admob;
    std::vector<AdType> Interstital_Pref_Order{AdType::Admob};
    std::vector<AdType> Rewarded_Pref_Order{AdType::Admob};
    std::vector<AdType> Banner_Pref_Order{AdType::Admob};
    bool IsVideoRewarded = false;
    bool IsRewardedAdFinished = false;
    /// Test switches: while on, a load request only counts as tried and passes on.
    bool InterstitalLoopRequestTest = false;
    bool RewardedLoopRequestTest = false;
    bool BannerLoopRequestTest = false;

    // Interstitials
    void RequestAdmobInterstitial();
    void RequestIronSourceInterstitialAd();
    void ShowAdmobInterstitial();
    void ShowIronSourceInterstitialAd();
    void Show_NextPossible_InterstitialAd();
    bool IsAdmoInterstitalAvailable();
    bool IsIronSourceInterstitialAdAvailable();

    // Reward videos
    void RequestAdmobRewardedAd();
    void ShowAdmobRewardedAd();
    void ShowIronSourceRewardedVideo();
    bool IsIronSourceRewardedVideoAvailable();

    // Banners
    void RequestAdmobBanner();
    void RequestIronsourceBannerAd();
    void ShowAdmobBannerAd();
    void ShowIronsourceBannerAd();
    void HideAllBannerAds();
    bool IsBannerAdAvailable() const { return IsAdmobBannerAdLoaded || IsIronsourceBannerAdLoaded; }

    /// The network whose banner is on screen (0: none).
    int BannerShown() const;

    /// Network 2's integration check for testers: whether its SDK is there and what it holds
    /// ready, as one line that is also logged.
    std::string ValidateIronSourceIntegration();

    /// Makes sure the controller hears the current engine's networks (their SDKs' start-up).
    void Listen() { Net(); }

    /// Once a frame on the main thread: takes network 2's queued notices, then hands a finished
    /// reward video's result to the hub.
    void Frame();

    /// A full-screen ad other than a reward video opened or closed: the game's clock stops
    /// meanwhile and then runs as it did before.
    void OnFullScreenOpened();
    void OnFullScreenClosed();

private:
    AdController() = default;
    engine::SimulatedAdNetwork* Net();
    void OnNetwork1(const engine::AdEvent& e);
    void OnNetwork2(const engine::AdEvent& e);
    void OnRewardedOpened();
    void OnRewardedClosed();
    void Request_NextPossible_InterstitialAd();
    void Request_NextPossible_RewardedAd();
    void Request_NextPossible_BannerAd();
    void Show_NextPossible_RewardAd();
    void Show_NextPossible_BannerAd();
    void SetRewardRequest();
    void PlayAdmobRewarded();
    void CloseAdBreak();

    engine::SimulatedAdNetwork* bound_ = nullptr;
    engine::MainThreadQueue<engine::AdEvent> network2Events_;
    long long finishedFrame_ = -1;
    float scaleBeforeAd_ = 1.0f;
};
