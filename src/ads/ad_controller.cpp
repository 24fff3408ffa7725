/*
 * Requests and shows interstitials, reward videos and banners from two simulated networks,
 * following a preference order for each kind and moving to the next entry when one has nothing to
 * give. Net binds the controller to the current engine's networks, whose notices come back to
 * OnNetwork1 directly and to OnNetwork2 through a queue that Frame empties. Notices update the
 * requested, loaded and showing flags, which the request and show methods use as guards, while
 * attempt counters stop a chain of failed requests. The result of a reward video is held at
 * closing and handed to AdManager by Frame on a later frame.
 */
#include "ads/ad_controller.h"

#include <algorithm>
#include <memory>

#include "ads/ad_manager.h"
#include "ads/app_open_ad_manager.h"
#include "ads/firebase_controller.h"
#include "ads/reward_popups.h"
#include "engine/ads/simulated_ad_network.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace {

using engine::AdEvent;
using engine::AdKind;
using Notice = engine::AdEvent::Type;

std::unique_ptr<AdController>& ControllerSlot() {
    static std::unique_ptr<AdController> slot;
    return slot;
}

void Send(const char* name) {
    FirebaseController::Send(name);
}

// Show_NextPossible_BannerAd passes this value as the network number, so the enum must keep Admob
// at 1 and IronSource at 2.
int Code(AdController::AdType type) {
    return static_cast<int>(type);
}

/// The entry after the first occurrence of `current` in `order`, wrapped (the first when absent).
AdController::AdType NextInOrder(const std::vector<AdController::AdType>& order,
                                 AdController::AdType current) {
    // With the order Admob, IronSource and current IronSource, found is at 1, i becomes 2, and 2 %
    // 2 wraps to Admob. The order must not be empty, or the remainder divides by zero; the callers
    // test for that first.
    const auto found = std::find(order.begin(), order.end(), current);
    const long i = found == order.end() ? 0 : (found - order.begin()) + 1;
    return order[static_cast<size_t>(i % static_cast<long>(order.size()))];
}

// Read from the record at each call. While on, a reward video is shown as soon as it has loaded,
// with the ad break popup open meanwhile, and none is requested ahead of time.
bool AdBreakOn() {
    return AdManager::M_Ad_Configs.IsRwdAdBreakEnabled == 1;
}

} // namespace

AdController& AdController::Instance() {
    if (!ControllerSlot()) {
        ControllerSlot().reset(new AdController());
    }
    return *ControllerSlot();
}

void AdController::ResetStatics() {
    // The listeners are removed only when the bound network still belongs to the current engine;
    // bound_ could otherwise point to a network that went away with an earlier engine.
    if (ControllerSlot() && ControllerSlot()->bound_ && engine::Engine::hasCurrent() &&
        engine::Engine::current().GetModule<engine::SimulatedAdNetwork>() == ControllerSlot()->bound_) {
        // The three callbacks capture the controller, so they must be cleared before the slot
        // deletes it.
        ControllerSlot()->bound_->network(1).SetListener(nullptr);
        ControllerSlot()->bound_->network(2).SetListener(nullptr);
        ControllerSlot()->bound_->afterNotices = nullptr;
    }
    ControllerSlot().reset();
}

// Gives the current engine's ad module, or null without one, and attaches the listeners the first
// time a module is seen. Callers go through here rather than bound_, so a change of engine is
// noticed at the next call.
engine::SimulatedAdNetwork* AdController::Net() {
    engine::SimulatedAdNetwork* net = engine::CurrentModule<engine::SimulatedAdNetwork>();
    if (net && net != bound_) {
        // A new engine (a test's, or the game's first): listen to its networks.
        bound_ = net;
        net->network(1).SetListener([this](const AdEvent& e) { OnNetwork1(e); });
        // Raised on network 2's own thread: only queued here, taken on the main thread.
        net->network(2).SetListener([this](const AdEvent& e) { network2Events_.Push(e); });
        net->afterNotices = [this] {
            Frame();
        };
    }
    return net;
}

void AdController::Frame() {
    // Called for its binding, not its result: a new engine's networks are listened to even before
    // an ad is requested.
    Net();
    for (const AdEvent& e : network2Events_.TakeAll()) {
        OnNetwork2(e);
    }
    const long long frame = engine::Engine::hasCurrent() ? engine::Engine::current().clock().frameCount : 0;
    // The result waits for a later frame than the closing: a video closed in frame 120 is reported
    // in frame 121 at the earliest. A Rewarded notice that follows Closed within the same frame
    // therefore still counts.
    if (IsRewardedAdFinished && frame > finishedFrame_) {
        // Cleared before AdManager is called, so a nested call to Frame cannot report the same
        // video twice.
        IsRewardedAdFinished = false;
        // The copy keeps the event sent below equal to what AdManager was told, even if another
        // video started in between resets the flag.
        const bool rewarded = IsVideoRewarded;
        AdManager::VideoWatchedSuccessfully(rewarded);
        Send(rewarded ? "Admob_RWD_Rewarded" : "Admob_RWD_NotRewarded");
    }
}

// Notices ------------------------------------------------------------------------------------

void AdController::OnFullScreenOpened() {
    // Opened and Closed must come in pairs: a second Opened would save the 0 set here, and closing
    // would then leave the game paused.
    scaleBeforeAd_ = engine::Time::timeScale();
    engine::Time::setTimeScale(0.0f);
}

void AdController::OnFullScreenClosed() {
    engine::Time::setTimeScale(scaleBeforeAd_);
}

void AdController::OnRewardedOpened() {
    engine::Time::setTimeScale(0.0f);
}

void AdController::OnRewardedClosed() {
    // Returns to normal speed, not to a saved scale as interstitials do.
    engine::Time::setTimeScale(1.0f);
    // Only marks the video as finished. Frame compares its frame count with finishedFrame_ and
    // delivers the result later.
    IsRewardedAdFinished = true;
    finishedFrame_ = engine::Engine::hasCurrent() ? engine::Engine::current().clock().frameCount : 0;
    SetRewardRequest();
}

void AdController::OnNetwork1(const AdEvent& e) {
    switch (e.kind) {
    case AdKind::Interstitial:
        switch (e.type) {
        case Notice::Loaded:
            Send("Admob_INT_Loaded");
            break;
        case Notice::LoadFailed:
            // The request methods return at once while this flag is set, so it must be cleared
            // before the next network is tried.
            IsInterstitialAdRequested = false;
            Send("Admob_INT_Failed");
            Request_NextPossible_InterstitialAd();
            break;
        case Notice::Opened:
            OnFullScreenOpened();
            break;
        case Notice::Impression:
            Send("Admob_INT_ImpressionSuccuss");
            break;
        case Notice::Closed:
            OnFullScreenClosed();
            // The show methods clear the flag, so false here means no new request began while the
            // ad was up and the used one can be dropped. If one did begin, discarding would throw
            // away its ad.
            if (!IsInterstitialAdRequested && bound_) {
                bound_->network(1).Discard(AdKind::Interstitial);
            }
            break;
        case Notice::FailedToOpen:
            IsInterstitialAdRequested = false;
            Send("Admob_INT_FailedToOpen");
            break;
        case Notice::Rewarded:
            break;
        }
        break;
    case AdKind::Rewarded:
        switch (e.type) {
        case Notice::Loaded:
            Send("Admob_RWD_Loaded");
            // In ad break mode the player is already waiting behind the popup, so the video starts
            // without a further call.
            if (AdBreakOn()) {
                ShowAdmobRewardedAd();
            }
            break;
        case Notice::LoadFailed:
            Send("Admob_RWD_Failed");
            IsRewardAdRequested = false;
            Request_NextPossible_RewardedAd();
            break;
        case Notice::Opened:
            OnRewardedOpened();
            break;
        case Notice::Impression:
            Send("Admob_RWD_ImpressionSuccuss");
            break;
        case Notice::Rewarded:
            // Records that the reward was earned; nothing is paid until Frame reports the finished
            // video.
            IsVideoRewarded = true;
            break;
        case Notice::Closed:
            if (bound_) {
                // Dropped before OnRewardedClosed, which may lead to the next request:
                // RequestAdmobRewardedAd would return early if the watched video still counted as
                // ready.
                bound_->network(1).Discard(AdKind::Rewarded);
            }
            OnRewardedClosed();
            break;
        case Notice::FailedToOpen:
            Send("Admob_RWD_FailedToShow");
            // Searches the whole preference order from its start for a video that is ready.
            Show_NextPossible_RewardAd();
            break;
        }
        break;
    case AdKind::Banner:
        if (e.type == Notice::Loaded) {
            IsAdmobBannerAdLoaded = true;
            Send("Admob_BAN_Loaded");
            AdManager::CheckNShowBannerAd();
        } else if (e.type == Notice::LoadFailed) {
            Send("Admob_BAN_Failed");
            IsBannerAdRequested = false;
            Request_NextPossible_BannerAd();
        }
        break;
    case AdKind::AppOpen:
        AppOpenAdManager::Instance().OnEvent(e);
        break;
    }
}

// Runs from Frame on the main thread, after the notices have been taken from the queue, so it may
// touch the time scale and the flags directly.
void AdController::OnNetwork2(const AdEvent& e) {
    switch (e.kind) {
    case AdKind::Interstitial:
        if (e.type == Notice::LoadFailed) {
            Send("Ironsource_INT_Failed");
            IsInterstitialAdRequested = false;
            Request_NextPossible_InterstitialAd();
        } else if (e.type == Notice::Opened) {
            OnFullScreenOpened();
        } else if (e.type == Notice::Closed) {
            OnFullScreenClosed();
        } else {
            engine::Log("ads")->debug("network 2 interstitial notice {}", static_cast<int>(e.type));
        }
        break;
    case AdKind::Rewarded:
        switch (e.type) {
        case Notice::Opened:
            OnRewardedOpened();
            break;
        case Notice::Rewarded:
            IsVideoRewarded = true;
            break;
        case Notice::Closed:
            OnRewardedClosed();
            break;
        case Notice::FailedToOpen:
            Show_NextPossible_RewardAd();
            Send("Ironsource_RWD_FailedToShow");
            break;
        // Load notices for videos need no action, because network 2 fills its videos by itself and
        // readiness is asked for when needed.
        default:
            break;
        }
        break;
    case AdKind::Banner:
        if (e.type == Notice::Loaded) {
            Send("Ironsource_BAN_Loaded");
            IsIronsourceBannerAdLoaded = true;
            AdManager::CheckNShowBannerAd();
        } else if (e.type == Notice::LoadFailed) {
            Send("Ironsource_BAN_Failed");
            // Both flags block RequestIronsourceBannerAd, so both are cleared before the order is
            // tried again.
            IsIronsourceBannerAdLoaded = false;
            IsBannerAdRequested = false;
            Request_NextPossible_BannerAd();
        }
        break;
    case AdKind::AppOpen:
        break;
    }
}

// Interstitials ------------------------------------------------------------------------------

bool AdController::IsAdmoInterstitalAvailable() {
    engine::SimulatedAdNetwork* net = Net();
    return net && net->Ready(1, AdKind::Interstitial);
}

bool AdController::IsIronSourceInterstitialAdAvailable() {
    engine::SimulatedAdNetwork* net = Net();
    return net && net->Ready(2, AdKind::Interstitial);
}

void AdController::RequestAdmobInterstitial() {
    engine::SimulatedAdNetwork* net = Net();
    // The requested flag is shared by both networks, so one interstitial request is under way at a
    // time, whichever network it went to.
    if (!net || IsInterstitialAdRequested || IsAdmoInterstitalAvailable()) {
        return;
    }
    // Stored before any way out below, because NextInOrder continues from this entry when the
    // request fails.
    CurrentInterstitialAdType_Request = AdType::Admob;
    ++RequestInterstitialLoopCheckCount;
    // The loop test behaves as if the load had failed at once, which walks the preference order
    // without loading anything.
    if (InterstitalLoopRequestTest) {
        IsInterstitialAdRequested = false;
        Request_NextPossible_InterstitialAd();
        return;
    }
    net->network(1).Discard(AdKind::Interstitial);
    // Set before Load, so that a failure notice raised during the call would clear it and not be
    // overwritten afterwards.
    IsInterstitialAdRequested = true;
    Send("Admob_INT_Request");
    net->Load(1, AdKind::Interstitial);
}

void AdController::RequestIronSourceInterstitialAd() {
    engine::SimulatedAdNetwork* net = Net();
    if (!net || IsInterstitialAdRequested || IsIronSourceInterstitialAdAvailable()) {
        return;
    }
    CurrentInterstitialAdType_Request = AdType::IronSource;
    ++RequestInterstitialLoopCheckCount;
    if (InterstitalLoopRequestTest) {
        IsInterstitialAdRequested = false;
        Request_NextPossible_InterstitialAd();
        return;
    }
    IsInterstitialAdRequested = true;
    Send("Ironsource_INT_Request");
    net->Load(2, AdKind::Interstitial);
}

void AdController::Request_NextPossible_InterstitialAd() {
    // The counter ends the chain. With a limit of 2 and a count of 0, Admob raises it to 1, its
    // failure leads to IronSource and 2, and a second failure stops here.
    if (RequestInterstitialLoopCheckCount >= possibleInterstitialRequestTypeCount ||
        Interstital_Pref_Order.empty()) {
        return;
    }
    if (NextInOrder(Interstital_Pref_Order, CurrentInterstitialAdType_Request) == AdType::IronSource) {
        RequestIronSourceInterstitialAd();
    } else {
        RequestAdmobInterstitial();
    }
}

void AdController::ShowAdmobInterstitial() {
    engine::SimulatedAdNetwork* net = Net();
    if (net && IsAdmoInterstitalAvailable()) {
        // Cleared before Show, since the Closed notice reads it to decide whether to discard the
        // ad.
        IsInterstitialAdRequested = false;
        net->Show(1, AdKind::Interstitial);
        Send("Admob_INT_ShowCall");
        return;
    }
    Show_NextPossible_InterstitialAd();
}

void AdController::ShowIronSourceInterstitialAd() {
    engine::SimulatedAdNetwork* net = Net();
    if (net && IsIronSourceInterstitialAdAvailable()) {
        Send("Ironsource_INT_Show");
        IsInterstitialAdRequested = false;
        net->Show(2, AdKind::Interstitial);
        return;
    }
    Show_NextPossible_InterstitialAd();
}

// Shows the first ready interstitial in preference order. When none is ready it returns silently,
// and no new request is made.
void AdController::Show_NextPossible_InterstitialAd() {
    engine::SimulatedAdNetwork* net = Net();
    if (!net) {
        return;
    }
    for (const AdType type : Interstital_Pref_Order) {
        if (type == AdType::Admob && IsAdmoInterstitalAvailable()) {
            IsInterstitialAdRequested = false;
            net->Show(1, AdKind::Interstitial);
            Send("Admob_INT_ShowCallPossible");
            return;
        }
        if (type == AdType::IronSource && IsIronSourceInterstitialAdAvailable()) {
            IsInterstitialAdRequested = false;
            net->Show(2, AdKind::Interstitial);
            Send("Ironsource_INT_ShowPossible");
            return;
        }
    }
}

// Asks only for readiness and loads nothing. The line reads, for instance, "Network 2:
// interstitial ready, video none, banner none"; it is both logged and returned.
std::string AdController::ValidateIronSourceIntegration() {
    engine::SimulatedAdNetwork* net = Net();
    if (!net) {
        engine::Log("ads")->warn("network 2 integration: no SDK");
        return "Network 2: no SDK";
    }
    const auto ready = [net](AdKind kind) {
        return net->Ready(2, kind) ? "ready" : "none";
    };
    const std::string line = std::string("Network 2: interstitial ") + ready(AdKind::Interstitial) +
                             ", video " + ready(AdKind::Rewarded) + ", banner " + ready(AdKind::Banner);
    engine::Log("ads")->info("{}", line);
    return line;
}

// Reward videos ------------------------------------------------------------------------------

bool AdController::IsIronSourceRewardedVideoAvailable() {
    engine::SimulatedAdNetwork* net = Net();
    return net && net->Ready(2, AdKind::Rewarded);
}

void AdController::CloseAdBreak() {
    if (reward_popups::IsAdBreakOpen()) {
        reward_popups::CloseAdBreak();
    }
}

void AdController::RequestAdmobRewardedAd() {
    engine::SimulatedAdNetwork* net = Net();
    if (!net || IsRewardAdRequested || net->Ready(1, AdKind::Rewarded)) {
        return;
    }
    // As with interstitials, the test counts the attempt and moves on as if it had failed.
    if (RewardedLoopRequestTest) {
        CurrentRewardAdType_Request = AdType::Admob;
        IsRewardAdRequested = false;
        ++RequestRewardedLoopCheckCount;
        Request_NextPossible_RewardedAd();
        return;
    }
    net->network(1).Discard(AdKind::Rewarded);
    // The popup may still be open from an earlier attempt in the same chain, in which case it is
    // kept and not opened again.
    if (AdBreakOn() && !reward_popups::IsAdBreakOpen()) {
        reward_popups::OpenAdBreak();
    }
    IsRewardAdRequested = true;
    CurrentRewardAdType_Request = AdType::Admob;
    ++RequestRewardedLoopCheckCount;
    Send("Admob_RWD_Request");
    net->Load(1, AdKind::Rewarded);
}

void AdController::PlayAdmobRewarded() {
    // Forgets the reward of the previous video; without this, a video closed early could be
    // reported as rewarded.
    IsVideoRewarded = false;
    if (engine::SimulatedAdNetwork* net = Net()) {
        net->Show(1, AdKind::Rewarded);
    }
}

void AdController::ShowAdmobRewardedAd() {
    engine::SimulatedAdNetwork* net = Net();
    if (net && net->Ready(1, AdKind::Rewarded)) {
        IsRewardAdRequested = false;
        Send("Admob_RWD_ShowCall");
        PlayAdmobRewarded();
        return;
    }
    // Cleared on this path too, so the request that may follow from the fallback is not blocked.
    IsRewardAdRequested = false;
    Show_NextPossible_RewardAd();
}

void AdController::ShowIronSourceRewardedVideo() {
    engine::SimulatedAdNetwork* net = Net();
    if (net && IsIronSourceRewardedVideoAvailable()) {
        IsVideoRewarded = false;
        net->Show(2, AdKind::Rewarded);
        Send("Ironsource_RWD_Show");
        return;
    }
    // The fallback calls back here only when network 2 has a video ready, which is the condition
    // tested above, so the two methods do not call each other endlessly.
    Show_NextPossible_RewardAd();
}

void AdController::Show_NextPossible_RewardAd() {
    engine::SimulatedAdNetwork* net = Net();
    for (const AdType type : Rewarded_Pref_Order) {
        if (net && type == AdType::Admob && net->Ready(1, AdKind::Rewarded)) {
            PlayAdmobRewarded();
            return;
        }
        if (type == AdType::IronSource && IsIronSourceRewardedVideoAvailable()) {
            ShowIronSourceRewardedVideo();
            return;
        }
    }
    // Nothing is ready: the popup closes, SetRewardRequest asks for a new video unless ad break
    // mode is on, and the player is told.
    CloseAdBreak();
    SetRewardRequest();
    AdManager::ShowToast("Reward Ad not available at this time");
}

// Ends one reward round. In ad break mode no video is fetched ahead, because the next request
// opens the popup and shows its video once loaded.
void AdController::SetRewardRequest() {
    IsRewardAdRequested = false;
    CloseAdBreak();
    if (!AdBreakOn()) {
        AdManager::RequestRewardVideo();
    }
}

void AdController::Request_NextPossible_RewardedAd() {
    if (RequestRewardedLoopCheckCount < possibleRewardedRequestTypeCount && !Rewarded_Pref_Order.empty()) {
        const AdType next = NextInOrder(Rewarded_Pref_Order, CurrentRewardAdType_Request);
        if (next == AdType::Admob) {
            RequestAdmobRewardedAd();
        } else if (!IsIronSourceRewardedVideoAvailable()) {
            // Network 2 loads its videos on its own: there is nothing to ask of it.
            CurrentRewardAdType_Request = AdType::IronSource;
            // Counting the skipped turn is what ends the recursion. With IronSource alone in the
            // order and a limit of 2, two turns pass and the third call falls through to the code
            // below.
            ++RequestRewardedLoopCheckCount;
            IsRewardAdRequested = false;
            Request_NextPossible_RewardedAd();
        } else if (AdBreakOn()) {
            ShowIronSourceRewardedVideo();
        }
        return;
    }
    // Reached when the attempts are used up or the order is empty. In ad break mode the player is
    // still waiting, so network 2 gets a last chance before the message; otherwise only the flag
    // is cleared.
    CloseAdBreak();
    if (IsIronSourceRewardedVideoAvailable() && AdBreakOn()) {
        ShowIronSourceRewardedVideo();
    } else if (AdBreakOn()) {
        AdManager::ShowToast("Reward Ad not available at this time");
    } else {
        IsRewardAdRequested = false;
    }
}

// Banners ------------------------------------------------------------------------------------

void AdController::RequestAdmobBanner() {
    engine::SimulatedAdNetwork* net = Net();
    // A banner that is already loaded also blocks the request, since it can be hidden and shown
    // again.
    if (!net || IsBannerAdRequested || IsAdmobBannerAdLoaded) {
        return;
    }
    IsAdmobBannerAdLoaded = false;
    if (BannerLoopRequestTest) {
        CurrentBannerAdType_Request = AdType::Admob;
        IsBannerAdRequested = false;
        ++RequestBannerLoopCheckCount;
        Request_NextPossible_BannerAd();
        return;
    }
    IsBannerAdRequested = true;
    ++RequestBannerLoopCheckCount;
    CurrentBannerAdType_Request = AdType::Admob;
    net->Load(1, AdKind::Banner);
    Send("Admob_BAN_Request");
}

void AdController::RequestIronsourceBannerAd() {
    engine::SimulatedAdNetwork* net = Net();
    if (!net || IsBannerAdRequested || IsIronsourceBannerAdLoaded) {
        return;
    }
    IsIronsourceBannerAdLoaded = false;
    IsBannerAdRequested = true;
    ++RequestBannerLoopCheckCount;
    CurrentBannerAdType_Request = AdType::IronSource;
    if (BannerLoopRequestTest) {
        // The flag was set above, before the test, so it has to be cleared here or the next
        // request would return at once.
        IsBannerAdRequested = false;
        Request_NextPossible_BannerAd();
        return;
    }
    net->Load(2, AdKind::Banner);
    Send("Ironsource_BAN_Request");
}

void AdController::Request_NextPossible_BannerAd() {
    if (RequestBannerLoopCheckCount >= possibleBannerRequestTypeCount || Banner_Pref_Order.empty()) {
        return;
    }
    if (NextInOrder(Banner_Pref_Order, CurrentBannerAdType_Request) == AdType::IronSource) {
        RequestIronsourceBannerAd();
    } else {
        RequestAdmobBanner();
    }
}

void AdController::ShowAdmobBannerAd() {
    // One banner shows at a time: while either is up, this does nothing, even for the other
    // network.
    if (IsShowingAdmobBannerAd || IsShowingIronsourceBannerAd) {
        return;
    }
    if (!IsAdmobBannerAdLoaded) {
        Show_NextPossible_BannerAd();
        return;
    }
    Send("Admob_BAN_Show");
    IsShowingAdmobBannerAd = true;
    if (engine::SimulatedAdNetwork* net = Net()) {
        net->SetBannerShown(1, true);
    }
}

void AdController::ShowIronsourceBannerAd() {
    if (IsShowingAdmobBannerAd || IsShowingIronsourceBannerAd) {
        return;
    }
    if (!IsIronsourceBannerAdLoaded) {
        Show_NextPossible_BannerAd();
        return;
    }
    Send("Ironsource_BAN_Show");
    IsShowingIronsourceBannerAd = true;
    if (engine::SimulatedAdNetwork* net = Net()) {
        net->SetBannerShown(2, true);
    }
}

void AdController::Show_NextPossible_BannerAd() {
    engine::SimulatedAdNetwork* net = Net();
    for (const AdType type : Banner_Pref_Order) {
        const bool loaded = type == AdType::Admob ? IsAdmobBannerAdLoaded : IsIronsourceBannerAdLoaded;
        // A reference to the member flag, so setting it below marks that network's banner as
        // showing. Any type other than Admob is treated as IronSource.
        bool& showing = type == AdType::Admob ? IsShowingAdmobBannerAd : IsShowingIronsourceBannerAd;
        if (loaded && !showing) {
            showing = true;
            if (net) {
                net->SetBannerShown(Code(type), true);
            }
            return;
        }
        // This entry has no banner to show, so the flags are cleared and the next is tried. If the
        // whole order fails, a new banner request is no longer blocked.
        IsBannerAdRequested = false;
        IsShowingAdmobBannerAd = false;
        IsShowingIronsourceBannerAd = false;
    }
}

// The loaded flags are left alone, so a hidden banner can be shown again without a new request.
void AdController::HideAllBannerAds() {
    engine::SimulatedAdNetwork* net = Net();
    if (IsAdmobBannerAdLoaded || IsShowingAdmobBannerAd) {
        IsShowingAdmobBannerAd = false;
        if (net) {
            net->SetBannerShown(1, false);
        }
    }
    if (IsIronsourceBannerAdLoaded || IsShowingIronsourceBannerAd) {
        IsShowingIronsourceBannerAd = false;
        if (net) {
            net->SetBannerShown(2, false);
        }
    }
}

// The number is that of the network whose banner is marked as showing, or 0 for none.
int AdController::BannerShown() const {
    return IsShowingAdmobBannerAd ? 1 : (IsShowingIronsourceBannerAd ? 2 : 0);
}
