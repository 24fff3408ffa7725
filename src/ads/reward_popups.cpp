#include "ads/reward_popups.h"

#include "engine/core/log.h"
#include "state/process_state.h"

namespace reward_popups {

namespace {
std::vector<std::string> gCalls;
bool gAdBreakOpen = false;
const ProcessState::Group kRewardPopupsState{"reward_popups", &ResetStatics};

void Called(const char* name) {
    engine::Log("ads")->info("popup: {}", name);
    gCalls.emplace_back(name);
}
} // namespace

void OpenRatePage() {
    Called("RatePage");
}
void OpenSharePage() {
    Called("SharePage");
}
void OpenGiftBoxPopUp() {
    Called("GiftBoxPopUp");
}
void OpenWatchToUnlockPopUp() {
    Called("WatchToUnlockPopUp");
}
void OpenReopenPopups() {
    Called("ReopenPopups");
}
void OpenMenuAdPage() {
    Called("MenuAdPage");
}
void ShowSocialBtns() {
    Called("ShowSocialBtns");
}
void HideSocialBtns() {
    Called("HideSocialBtns");
}
void NativeShareLink() {
    Called("NativeShareLink");
}

void OpenAdBreak() {
    Called("AdBreakPopHandler.Open");
    gAdBreakOpen = true;
}
void CloseAdBreak() {
    Called("AdBreakPopHandler.Close");
    gAdBreakOpen = false;
}
bool IsAdBreakOpen() {
    return gAdBreakOpen;
}

const std::vector<std::string>& Calls() {
    return gCalls;
}

void ResetStatics() {
    gCalls.clear();
    gAdBreakOpen = false;
}

} // namespace reward_popups
