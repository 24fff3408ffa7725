/*
 * Opens popups that belong to higher layers through the function pointers in promo::hooks, so the
 * hub need not depend on those layers. Each request is first logged and recorded by name, then its
 * hook runs if one is set. The ad break also keeps a flag here, which IsAdBreakOpen reads.
 */
#include "ads/reward_popups.h"

#include "ads/promo_services.h"
#include "engine/core/log.h"
#include "state/process_state.h"

namespace reward_popups {

namespace {
std::vector<std::string> gCalls;
bool gAdBreakOpen = false;
const ProcessState::Group kRewardPopupsState{"reward_popups", &ResetStatics};

// Runs before the hook is looked at, so Calls lists what was requested, including popups not built
// yet.
void Called(const char* name) {
    engine::Log("ads")->info("popup: {}", name);
    gCalls.emplace_back(name);
}

// The popups themselves belong to the layers above; each is reached once its builder has set it.
void Run(void (*hook)()) {
    if (hook) {
        hook();
    }
}
} // namespace

void OpenRatePage() {
    Called("RatePage");
    // The hook is read at the time of the call, so a popup built later is reached from the next
    // request on.
    Run(promo::hooks.openRatePage);
}
void OpenSharePage() {
    Called("SharePage");
    Run(promo::hooks.openSharePage);
}
void OpenGiftBoxPopUp() {
    Called("GiftBoxPopUp");
    Run(promo::hooks.openGiftBox);
}
void OpenWatchToUnlockPopUp() {
    Called("WatchToUnlockPopUp");
    Run(promo::hooks.openWatchToUnlock);
}
void OpenReopenPopups() {
    Called("ReopenPopups");
    Run(promo::hooks.openReopenPopups);
}
void OpenMenuAdPage() {
    Called("MenuAdPage");
    Run(promo::hooks.openMenuAdPage);
}
void ShowSocialBtns() {
    Called("ShowSocialBtns");
    Run(promo::hooks.showSocialBtns);
}
void HideSocialBtns() {
    Called("HideSocialBtns");
    Run(promo::hooks.hideSocialBtns);
}
void NativeShareLink() {
    Called("NativeShareLink");
    Run(promo::hooks.nativeShareLink);
}

void OpenAdBreak() {
    Called("AdBreakPopHandler.Open");
    // Raised before the hook runs, so a hook that asks IsAdBreakOpen already gets true. With no
    // hook set it still stays true until CloseAdBreak or a reset.
    gAdBreakOpen = true;
    Run(promo::hooks.openAdBreak);
}
void CloseAdBreak() {
    Called("AdBreakPopHandler.Close");
    gAdBreakOpen = false;
    Run(promo::hooks.closeAdBreak);
}
bool IsAdBreakOpen() {
    return gAdBreakOpen;
}

const std::vector<std::string>& Calls() {
    // This is the live list, not a copy: later requests extend it and ResetStatics empties it.
    return gCalls;
}

void ResetStatics() {
    // Only the record and the flag go back; the hooks stay set, so popups already built can still
    // be reached.
    gCalls.clear();
    gAdBreakOpen = false;
}

} // namespace reward_popups
