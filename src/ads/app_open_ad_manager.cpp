/*
 * Takes network 1's app-open ad through loading, showing and reloading. LoadAd only makes the
 * request; the outcome arrives as a notice in OnEvent, which marks the ad as held, shows it while
 * the launch ad is still wanted, and asks for a replacement once it closes or fails to open.
 * ShowAdIfAvailable changes no state itself: the ad counts as showing from the Opened notice on.
 */
#include "ads/app_open_ad_manager.h"

#include <memory>

#include "ads/ad_controller.h"
#include "ads/ad_manager.h"
#include "engine/ads/simulated_ad_network.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace {
std::unique_ptr<AppOpenAdManager>& AppOpenSlot() {
    static std::unique_ptr<AppOpenAdManager> slot;
    return slot;
}

engine::SimulatedAdNetwork* AdNetworks() {
    return engine::CurrentModule<engine::SimulatedAdNetwork>();
}
} // namespace

AppOpenAdManager& AppOpenAdManager::Instance() {
    if (!AppOpenSlot()) {
        AppOpenSlot().reset(new AppOpenAdManager());
    }
    return *AppOpenSlot();
}

void AppOpenAdManager::ResetStatics() {
    AppOpenSlot().reset();
}

void AppOpenAdManager::LoadAd() {
    engine::SimulatedAdNetwork* net = AdNetworks();
    if (!net) {
        return;
    }
    // Its notices come through the controller, which must be listening.
    AdController::Instance().Listen();
    // Lowered before the request, so nothing counts as available until a Loaded notice raises it
    // again.
    AdmobAppOpenAd = false;
    net->network(1).Discard(engine::AdKind::AppOpen);
    net->Load(1, engine::AdKind::AppOpen);
}

bool AppOpenAdManager::IsAdAvailable() const {
    const engine::SimulatedAdNetwork* net = AdNetworks();
    // _expireTime is the time of loading, not a deadline: an ad loaded at second 100 is available
    // until just before second 14500.
    return AdmobAppOpenAd && net && net->now() - _expireTime < TIMEOUT;
}

void AppOpenAdManager::ShowAdIfAvailable() {
    engine::SimulatedAdNetwork* net = AdNetworks();
    if (!IsAdAvailable() || isShowingAd || !net || net->showingNetwork() != 0) {
        return;
    }
    net->Show(1, engine::AdKind::AppOpen);
}

void AppOpenAdManager::OnEvent(const engine::AdEvent& e) {
    using Notice = engine::AdEvent::Type;
    switch (e.type) {
    case Notice::Loaded:
        AdmobAppOpenAd = true;
        if (const engine::SimulatedAdNetwork* net = AdNetworks()) {
            _expireTime = net->now();
        }
        // The flag stays up until the first app-open ad opens. Replacements loaded after that wait
        // for a return to the foreground.
        if (AdManager::IsShowLaunchAppOpenAdFirstTime) {
            ShowAdIfAvailable();
        }
        break;
    case Notice::LoadFailed:
        // The next try comes with the next close or failure to open.
        engine::Log("ads")->info("app-open ad failed to load");
        break;
    case Notice::Opened:
        if (AdManager::IsShowLaunchAppOpenAdFirstTime) {
            AdManager::IsShowLaunchAppOpenAdFirstTime = false;
            AdManager::IsShownAppOpenAdFirstTime = true;
        }
        isShowingAd = true;
        AdController::Instance().OnFullScreenOpened();
        break;
    case Notice::Closed:
        // Both flags go down before the controller hears of the close, so code it runs in answer
        // sees no ad held or showing.
        AdmobAppOpenAd = false;
        isShowingAd = false;
        AdController::Instance().OnFullScreenClosed();
        LoadAd();
        break;
    case Notice::FailedToOpen:
        // The launch flag is untouched, so a launch ad that failed to open gets another try when
        // its replacement loads.
        LoadAd();
        break;
    default:
        break;
    }
}
