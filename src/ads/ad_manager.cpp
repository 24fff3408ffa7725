/*
 * Turns the game's reports of pages and actions into ad requests, shows, banners and popups,
 * following the switches and lists in M_Ad_Configs. Interstitials, reward videos and banners each
 * keep a position in their own rotation list; the code found there, 1 or 2, picks the AdController
 * call. SetInitialAdIndex has to run after the rotation lists change, because it rebuilds the
 * controller's preference orders and restarts the positions. A reward video's callback waits in
 * RewardSuccessEvent until VideoWatchedSuccessfully takes it. The state is static and has no
 * locking, so calls belong on the main thread.
 */
#include "ads/ad_manager.h"

#include "ads/promo_services.h"

#include <algorithm>

#include "ads/ad_controller.h"
#include "ads/ad_keys.h"
#include "ads/ad_links.h"
#include "ads/app_open_ad_manager.h"
#include "ads/callbacks_controller.h"
#include "ads/reward_popups.h"
#include "ads/xml_ready.h"
#include "engine/ads/simulated_ad_network.h"
#include "engine/core/engine.h"
#include "engine/core/link_opener.h"
#include "engine/core/log.h"
#include "engine/tween/tween.h"
#include "state/game_manager.h"
#include "state/process_state.h"
#include "ui_kit/toast_handler.h"

namespace {
// Caps a list at 32 entries: the 33rd pushes out the oldest, and the newest stays last.
void Keep(std::vector<std::string>& list, std::string entry) {
    list.push_back(std::move(entry));
    if (list.size() > 32) {
        list.erase(list.begin());
    }
}
const ProcessState::Group kAdManagerState{"AdManager", &AdManager::ResetStatics};

bool Contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

bool Active(const Ad_ButtonAction& entry) {
    return entry.IsActive;
}

// Gives 0 for a position outside the list, be it -1 or any position in an empty list. ByNetwork
// takes 0 as no network, so callers need no range check of their own.
int CodeAt(const std::vector<int>& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<size_t>(index)] : 0;
}

// Kind 0 is reward videos, 1 interstitials and 2 banners, as the three position setters use it. A
// value of 1 restarts that kind at its first entry each time; a missing entry reads as 0.
int PriorityOf(size_t kind) {
    const auto& list = AdManager::M_Ad_Configs.AdPriorityList;
    return kind < list.size() ? list[kind] : 0;
}

/// Advances a rotation position: back to the first entry when the kind always restarts (or the
/// position is unset), else to the next entry, wrapped.
int Advance(int position, bool restart, size_t length) {
    // With three entries and no restart the position runs -1, 0, 1, 2, 0. The length test also
    // keeps the modulo below from dividing by zero.
    if (position == -1 || restart || length == 0) {
        return 0;
    }
    return (position + 1) % static_cast<int>(length);
}

// Gives 0 while there is no current engine, so ShowAd can run without one.
double SecondsSinceStart() {
    return engine::Engine::hasCurrent() ? engine::Engine::current().clock().time : 0.0;
}

using ControllerCall = void (AdController::*)();

/// Calls `network1` or `network2` of the controller by a rotation list's network code; any other
/// code calls nothing. True when one was called.
bool ByNetwork(int code, ControllerCall network1, ControllerCall network2) {
    AdController& ads = AdController::Instance();
    if (code != 1 && code != 2) {
        return false;
    }
    (ads.*(code == 1 ? network1 : network2))();
    return true;
}

/// The watch-to-unlock popup after a level in `levels`, while its switch is on and no item has
/// been unlocked by a video yet.
void OfferWatchToUnlock(const std::vector<int>& levels, int LvlNo) {
    if (AdManager::M_Ad_Configs.WatchToUnlockPopDesign == 1.0f && Contains(levels, LvlNo) &&
        prefs::Get(ad_keys::UpgradeSingleItemWatch) == 0) {
        reward_popups::OpenWatchToUnlockPopUp();
    }
}

} // namespace

void AdManager::ResetStatics() {
    // The networks' side goes back first: the positions below rebuild its preference orders.
    AdController::ResetStatics();
    AppOpenAdManager::ResetStatics();
    recentToasts_.clear();
    reports_.clear();
    reportCount_ = 0;
    menuAdDelay = 1.0f;
    PageNavigateCount = 0;
    IsMenuAdShown = false;
    CurrentLevel = 0;
    IsShownAppOpenAdFirstTime = false;
    // A callback still pending is dropped without being called.
    RewardSuccessEvent = nullptr;
    IsShowBannerAd = false;
    RequestRwdFirstTime = false;
    // Has to come before SetInitialAdIndex, which reads the rotation lists, the priorities and
    // AdDelay from this record.
    M_Ad_Configs = Ad_Configs{};
    // The positions start as after a start-up with the record's own rotation lists, so a hub
    // that was never configured still plays videos and shows ads.
    SetInitialAdIndex();
}

void AdManager::ShowToast(const std::string& msg) {
    engine::Log("ads")->info("toast: {}", msg);
    // Recorded even while no ToastHandler exists, so RecentToasts can list messages that never
    // reached the screen.
    Keep(recentToasts_, msg);
    if (ToastHandler::Instance) {
        ToastHandler::Instance->ShowToast(msg);
    }
}

void AdManager::ListenToGameManager() {
    // Once a process, however often the scenes are registered.
    static const bool subscribed = [] {
        // A second subscription would show each message twice.
        GameManager::listeners.toast.push_back([](const std::string& msg) { ShowToast(msg); });
        return true;
    }();
    (void)subscribed;
}

void AdManager::Report(std::string entry) {
    engine::Log("ads")->info("run action: {}", entry);
    // Counted apart from the capped list: 40 calls after a reset raise the count to 40, while the
    // list keeps the last 32.
    ++reportCount_;
    Keep(reports_, std::move(entry));
}

// Reports ------------------------------------------------------------------------------------

void AdManager::PreloadRewardVideo() {
    // In ad-break mode a request can start a ready video at once, so a preload would put an ad on
    // screen that the player had not asked for.
    if (!XmlDataLoaded() || M_Ad_Configs.IsRwdAdBreakEnabled == 1) {
        return;
    }
    // The first preload goes out whatever the controller's request flag says; later ones go out
    // only while that flag is off.
    if (!RequestRwdFirstTime) {
        RequestRewardVideo();
        RequestRwdFirstTime = true;
    } else if (!AdController::Instance().IsRewardAdRequested) {
        RequestRewardVideo();
    }
}

void AdManager::RunActions(PageType CurrentPage, int LvlNo, int score) {
    Report(std::string(Name(CurrentPage)) + " " + std::to_string(LvlNo) + " " + std::to_string(score));
    CurrentLevel = LvlNo;
    const auto page = static_cast<size_t>(CurrentPage);
    // A page beyond the end of the list gets no banner.
    IsShowBannerAd =
        page < M_Ad_Configs.M_Ad_BannerAtPage.size() && M_Ad_Configs.M_Ad_BannerAtPage[page].IsActive;
    PreloadRewardVideo();
    const auto& actions = M_Ad_Configs.M_Ad_ButtonAction;
    switch (CurrentPage) {
    case PageType::Menu:
        if (Active(actions[static_cast<size_t>(Actiontype::Menu_Play)])) {
            RequestAd();
        }
        if (M_Ad_Configs.IsMenuAdOn == 1 && !IsMenuAdShown && MenuAdTexture) {
            if (IsShownAppOpenAdFirstTime) {
                // The launch ad was just seen: no second full-screen ad on the same visit.
                IsShownAppOpenAdFirstTime = false;
            } else {
                // Makes CheckNShowBannerAd, at the end of this method, hide the banner while the
                // menu ad page is up. A later menu or in-game report lifts it again.
                IsForceHideBannerAd = true;
                reward_popups::OpenMenuAdPage();
                IsMenuAdShown = true;
            }
        } else {
            IsForceHideBannerAd = false;
            CheckNDisplayReopenPopups();
        }
        break;
    case PageType::LvlSelection:
    case PageType::Upgrade: {
        const bool levels = CurrentPage == PageType::LvlSelection;
        if (Active(actions[static_cast<size_t>(levels ? Actiontype::LvlSelection_Play
                                                      : Actiontype::Upgrade_Play)])) {
            RequestAd();
        }
        const prefs::IntKey& key =
            levels ? ad_keys::LevelsPageNavigationCount : ad_keys::UpgradePageNavigationCount;
        // The key's default is 1, so the first visit stores 2.
        PageNavigateCount = prefs::Get(key) + 1;
        prefs::Set(key, PageNavigateCount);
        break;
    }
    case PageType::InGame:
        // Loading starts one level early: with AdStartFromlvl at 3, level 2 already requests an
        // ad, and ShowAd lets one through from level 3 on.
        if (M_Ad_Configs.IsAdsOn == 1 && CurrentLevel >= M_Ad_Configs.AdStartFromlvl - 1) {
            RequestAd();
        }
        IsForceHideBannerAd = false;
        break;
    case PageType::LCPage:
        // Both checks run and the first one's result is not used, so a level listed for both can
        // open a popup from each.
        CheckAndDisplayRateNSharePopUp(LvlNo);
        CheckAndDisplayLCpopUp(LvlNo);
        break;
    case PageType::LFPage:
        CheckAndDisplayLFpopUp(LvlNo);
        break;
    default:
        break;
    }
    // Comes last because the cases above may have changed IsForceHideBannerAd.
    CheckNShowBannerAd();
}

void AdManager::RunActions(Actiontype CurrentAction, int LvlNo, int score) {
    Report(std::string(Name(CurrentAction)) + " " + std::to_string(LvlNo) + " " + std::to_string(score));
    // Set before ShowAd, which compares it with AdStartFromlvl.
    CurrentLevel = LvlNo;
    PreloadRewardVideo();
    const auto action = static_cast<size_t>(CurrentAction);
    if (action < M_Ad_Configs.M_Ad_ButtonAction.size() && M_Ad_Configs.M_Ad_ButtonAction[action].IsActive) {
        ShowAd();
        if (CurrentAction == Actiontype::Launch_Ad) {
            // The launch interstitial shows at most once a run.
            M_Ad_Configs.M_Ad_ButtonAction[action].IsActive = false;
        }
    }
}

// Interstitials and banners ------------------------------------------------------------------

void AdManager::ShowAd() {
    const double now = SecondsSinceStart();
    // With AdDelay at 30 and the last ad at 100 s, calls before 130 s are held back. A held-back
    // call changes neither the time nor the position, so waiting is not prolonged by trying.
    if (AdIndexAtRAdsList < 0 || M_Ad_Configs.RotationAdsList.empty() ||
        now < static_cast<double>(M_Ad_Configs.LastAdShownTime) + M_Ad_Configs.AdDelay ||
        CurrentLevel < M_Ad_Configs.AdStartFromlvl) {
        engine::Log("ads")->info("interstitial held back (level {}, {:.1f} s since the last)", CurrentLevel,
                                 now - static_cast<double>(M_Ad_Configs.LastAdShownTime));
        return;
    }
    ByNetwork(CodeAt(M_Ad_Configs.RotationAdsList, AdIndexAtRAdsList), &AdController::ShowAdmobInterstitial,
              &AdController::ShowIronSourceInterstitialAd);
    // The delay restarts whether or not anything could be shown.
    M_Ad_Configs.LastAdShownTime = static_cast<float>(now);
    // Moved only after the show, so the RequestAd before it and the show itself start from the
    // same network. With the rotation {1, 2} and no restart, network 1 is asked to load and show,
    // then network 2.
    setNextInterstitialAdIndex();
}

void AdManager::RequestAd() {
    if (M_Ad_Configs.IsAdsOn != 1) {
        return;
    }
    // Opens a new cycle. The controller tries each network at most once per cycle when loads fail,
    // and a count left from the previous cycle could end this one early.
    AdController::Instance().RequestInterstitialLoopCheckCount = 0;
    ByNetwork(CodeAt(M_Ad_Configs.RotationAdsList, AdIndexAtRAdsList),
              &AdController::RequestAdmobInterstitial, &AdController::RequestIronSourceInterstitialAd);
}

// Checks neither the page nor the hide flag and leaves the position alone; CheckNShowBannerAd does
// both around this call.
void AdManager::Request_Banner_Ad() {
    AdController::Instance().RequestBannerLoopCheckCount = 0;
    ByNetwork(CodeAt(M_Ad_Configs.RotationBannerAdsList, AdIndexAtBannerAdsList),
              &AdController::RequestAdmobBanner, &AdController::RequestIronsourceBannerAd);
}

void AdManager::CheckNShowBannerAd() {
    AdController& ads = AdController::Instance();
    // The force flag outranks the page's own setting.
    if (!IsShowBannerAd || IsForceHideBannerAd) {
        ads.HideAllBannerAds();
        return;
    }
    // With no banner loaded by either network, this call only asks for one. The position then
    // moves on, so that a later request starts from the following entry unless banners restart.
    if (!ads.IsBannerAdAvailable()) {
        Request_Banner_Ad();
        SetBannerAdIndex();
        return;
    }
    // Every code but 2 goes to network 1 here, even the 0 of an empty rotation, unlike in
    // ByNetwork.
    if (CodeAt(M_Ad_Configs.RotationBannerAdsList, AdIndexAtBannerAdsList) == 2) {
        ads.ShowIronsourceBannerAd();
    } else {
        ads.ShowAdmobBannerAd();
    }
}

void AdManager::hideBannerAd() {
    AdController::Instance().HideAllBannerAds();
}

// Rotation positions -------------------------------------------------------------------------

void AdManager::SetInitialAdIndex() {
    AdController& ads = AdController::Instance();
    IsForceHideBannerAd = true;
    // Zeroed first because fill below only adds to the counts.
    ads.possibleInterstitialRequestTypeCount = 0;
    ads.possibleRewardedRequestTypeCount = 0;
    ads.possibleBannerRequestTypeCount = 0;
    // -1 marks a position as unset, so the three setters at the end bring each to 0 whatever the
    // priorities say. An empty list ends at 0 as well, where CodeAt finds no network.
    AdIndexAtRAdsList = -1;
    AdIndexAtVideoRAdsList = -1;
    AdIndexAtBannerAdsList = -1;
    // Lets the first interstitial through without a wait: with AdDelay at 30 this is -30, and the
    // delay test in ShowAd becomes now < 0.
    M_Ad_Configs.LastAdShownTime = static_cast<float>(-M_Ad_Configs.AdDelay);
    // Keeps only the codes of the two networks: {1, 0, 2} gives the order 1, 2 and a count of 2.
    // The rotation positions still index the unfiltered list.
    const auto fill = [](const std::vector<int>& rotation, std::vector<AdController::AdType>& order,
                         int& count) {
        order.clear();
        for (const int code : rotation) {
            if (code == 1 || code == 2) {
                order.push_back(static_cast<AdController::AdType>(code));
                ++count;
            }
        }
    };
    fill(M_Ad_Configs.RotationAdsList, ads.Interstital_Pref_Order, ads.possibleInterstitialRequestTypeCount);
    fill(M_Ad_Configs.RotationVideoAdsList, ads.Rewarded_Pref_Order, ads.possibleRewardedRequestTypeCount);
    fill(M_Ad_Configs.RotationBannerAdsList, ads.Banner_Pref_Order, ads.possibleBannerRequestTypeCount);
    setNextInterstitialAdIndex();
    SetNextVideoAdIndex();
    SetBannerAdIndex();
}

void AdManager::setNextInterstitialAdIndex() {
    AdIndexAtRAdsList = Advance(AdIndexAtRAdsList, PriorityOf(1) == 1, M_Ad_Configs.RotationAdsList.size());
}

void AdManager::SetNextVideoAdIndex() {
    AdIndexAtVideoRAdsList =
        Advance(AdIndexAtVideoRAdsList, PriorityOf(0) == 1, M_Ad_Configs.RotationVideoAdsList.size());
}

void AdManager::SetBannerAdIndex() {
    // A priority list too short to speak for banners restarts them at the first entry.
    const bool restart = M_Ad_Configs.AdPriorityList.size() < 3 || PriorityOf(2) == 1;
    AdIndexAtBannerAdsList =
        Advance(AdIndexAtBannerAdsList, restart, M_Ad_Configs.RotationBannerAdsList.size());
}

// Reward videos ------------------------------------------------------------------------------

void AdManager::RequestRewardVideo() {
    AdController& ads = AdController::Instance();
    ads.RequestRewardedLoopCheckCount = 0;
    const auto& rotation = M_Ad_Configs.RotationVideoAdsList;
    switch (CodeAt(rotation, AdIndexAtVideoRAdsList)) {
    case 1:
        ads.RequestAdmobRewardedAd();
        // Moves on as soon as network 1 has been asked, without waiting for the load to succeed.
        SetNextVideoAdIndex();
        break;
    case 2:
        // In ad-break mode a video that is ready plays now. The overlay may already be open, so it
        // is opened only when it is not.
        if (M_Ad_Configs.IsRwdAdBreakEnabled == 1 && ads.IsIronSourceRewardedVideoAvailable()) {
            if (!reward_popups::IsAdBreakOpen()) {
                reward_popups::OpenAdBreak();
            }
            ads.ShowIronSourceRewardedVideo();
            SetNextVideoAdIndex();
        } else if (ads.IsIronSourceRewardedVideoAvailable() || rotation.empty() ||
                   !IsOtherAdNetworkAvailable(2)) {
            // Network 2 loads its videos on its own.
        } else {
            // IsOtherAdNetworkAvailable has just moved the position to an entry other than 2, so
            // this call cannot reach the same case again and the recursion stays one level deep.
            // That check stands last in the condition because it moves the position; a ready video
            // must leave it alone.
            RequestRewardVideo();
        }
        break;
    default:
        break;
    }
}

// Not a plain query: it changes AdIndexAtVideoRAdsList, so call it only when the switch is wanted.
bool AdManager::IsOtherAdNetworkAvailable(int Value) {
    const auto& rotation = M_Ad_Configs.RotationVideoAdsList;
    if (rotation.empty()) {
        return false;
    }
    if (PriorityOf(0) == 1) {
        // When videos always restart, the search runs from the front: {2, 2, 1} with Value 2 sets
        // the position to 2.
        for (size_t i = 0; i < rotation.size(); ++i) {
            if (rotation[i] != Value) {
                AdIndexAtVideoRAdsList = static_cast<int>(i);
                return true;
            }
        }
        return false;
    }
    // Otherwise the position takes one wrapped step and that entry is tested: {2, 1} at position 0
    // with Value 2 moves to 1 and answers true. The position stays moved when the answer is false.
    AdIndexAtVideoRAdsList = (AdIndexAtVideoRAdsList + 1) % static_cast<int>(rotation.size());
    return CodeAt(rotation, AdIndexAtVideoRAdsList) != Value;
}

void AdManager::ShowRewardVideoWithCallback(RewardVideoCallback SuccessCallback) {
    // Stored before anything is requested, since a ready video can start at once in ad-break mode.
    // An earlier callback still pending is replaced without being called.
    RewardSuccessEvent = std::move(SuccessCallback);
    if (M_Ad_Configs.IsRwdAdBreakEnabled == 1) {
        // The video plays as soon as it has loaded, behind the ad-break overlay.
        RequestRewardVideo();
        return;
    }
    if (!ByNetwork(CodeAt(M_Ad_Configs.RotationVideoAdsList, AdIndexAtVideoRAdsList),
                   &AdController::ShowAdmobRewardedAd, &AdController::ShowIronSourceRewardedVideo)) {
        // An empty rotation has no network to ask: say so, as when none has a video.
        ShowToast("Reward Ad not available at this time");
        return;
    }
    // Advances once a network was asked, even if the controller found no video to play.
    SetNextVideoAdIndex();
}

void AdManager::VideoWatchedSuccessfully(bool isRewarded) {
    if (RewardSuccessEvent) {
        // Cleared before the call: the callback may ask for the next video.
        RewardVideoCallback callback = std::move(RewardSuccessEvent);
        // A moved-from std::function is left in an unspecified state, so it is emptied explicitly.
        // A second call with no new callback then does nothing.
        RewardSuccessEvent = nullptr;
        callback(isRewarded);
    }
}

bool AdManager::FullScreenAdShowing() {
    // Without a network module the answer is false.
    const engine::SimulatedAdNetwork* net = engine::CurrentModule<engine::SimulatedAdNetwork>();
    return net && net->playing();
}

int AdManager::InterstitialsShown() {
    const engine::SimulatedAdNetwork* net = engine::CurrentModule<engine::SimulatedAdNetwork>();
    return net ? net->shown(engine::AdKind::Interstitial) : 0;
}

// Popups -------------------------------------------------------------------------------------

bool AdManager::CheckAndDisplayRateNSharePopUp(int LvlNo) {
    const bool reachable = isWifi_OR_Data_Availble();
    // Rating goes before sharing: a level in both lists opens the rating page until the player has
    // rated, and the share page after that. Offline neither opens.
    if (reachable && Contains(M_Ad_Configs.RatingPopInLevels, LvlNo) &&
        prefs::Get(ad_keys::IsRated) == "false") {
        reward_popups::OpenRatePage();
    } else if (reachable && Contains(M_Ad_Configs.SharingPopInLevels, LvlNo)) {
        reward_popups::OpenSharePage();
    }
    return false;
}

void AdManager::CheckAndDisplayLCpopUp(int LvlNo) {
    if (!isWifi_OR_Data_Availble()) {
        return;
    }
    // The gift box wins over the watch-to-unlock offer when the level is in both lists. With any
    // design number other than 1 the gift is skipped and the offer gets its chance.
    if (M_Ad_Configs.GiftBoxPopDesign == 1.0f && Contains(M_Ad_Configs.GiftPopInLevels, LvlNo)) {
        reward_popups::OpenGiftBoxPopUp();
        return;
    }
    OfferWatchToUnlock(M_Ad_Configs.WatchToUnlockPopList_LC, LvlNo);
}

void AdManager::CheckAndDisplayLFpopUp(int LvlNo) {
    if (!isWifi_OR_Data_Availble()) {
        return;
    }
    OfferWatchToUnlock(M_Ad_Configs.WatchToUnlockPopList_LF, LvlNo);
}

void AdManager::CheckNDisplayReopenPopups() {
    reward_popups::OpenReopenPopups();
}

void AdManager::ShowRatePopUp() {
    reward_popups::OpenRatePage();
}

void AdManager::ShowSharePopUp() {
    reward_popups::OpenSharePage();
}

void AdManager::ShowSocialBtns() {
    reward_popups::ShowSocialBtns();
}

void AdManager::HideSocialBtns() {
    reward_popups::HideSocialBtns();
}

// Coins and social actions -------------------------------------------------------------------

void AdManager::AddCoinsWithDelay(float waitTime, int coins, RewardDescType TypeofDesc) {
    // The values are captured by copy because the call runs after this method has returned.
    engine::Tween::delayedCall(waitTime, [coins, TypeofDesc] {
        CallbacksController::AddCoins(coins, TypeofDesc, RewardType::Coins);
    });
}

void AdManager::Share(int /*rewardCoins*/) {
    reward_popups::NativeShareLink();
}

// Opens nothing itself: the callers open the address first. This marks the service as used,
// whether or not a page came up, and schedules the coins two seconds later; a reward of 0 or less
// grants none.
void AdManager::OpenSocialPage(const char* service, const prefs::StringKey& usedKey, int rewardCoins) {
    engine::Log("ads")->info("social page: {}", service);
    prefs::Set(usedKey, "true");
    if (rewardCoins > 0) {
        AddCoinsWithDelay(2.0f, rewardCoins, RewardDescType::Sharing);
    }
}

// The pattern of all four social actions: open the address, then record and reward. A reward of
// 100 sets FacebookUsed to "true" at once and pays the 100 coins after the delay.
void AdManager::FBLike(int rewardCoins) {
    promo::OpenLink(ad_links::SocialPage(ad_links::Social::Facebook));
    OpenSocialPage("Facebook", ad_keys::FacebookUsed, rewardCoins);
}

void AdManager::YoutubeSubscribe(int rewardCoins) {
    promo::OpenLink(ad_links::SocialPage(ad_links::Social::Youtube));
    OpenSocialPage("Youtube", ad_keys::YoutubeUsed, rewardCoins);
}

void AdManager::TwitterFollow(int rewardCoins) {
    promo::OpenLink(ad_links::SocialPage(ad_links::Social::Twitter));
    OpenSocialPage("Twitter", ad_keys::TwitterUsed, rewardCoins);
}

void AdManager::InstagramFollow(int rewardCoins) {
    promo::OpenLink(ad_links::SocialPage(ad_links::Social::Instagram));
    OpenSocialPage("Instagram", ad_keys::InstagramUsed, rewardCoins);
}

void AdManager::ShowMoreGames() {
    Keep(reports_, "MoreGames");
    promo::OpenLink(ad_links::MoreGamesPage());
}

void AdManager::PrivayPolicyClick() {
    // The address is built at the click, so it follows a publisher that LoadConfiguration set
    // after start-up.
    promo::OpenLink(ad_links::PrivacyPage());
}
