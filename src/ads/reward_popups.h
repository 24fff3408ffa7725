#pragma once

#include <string>
#include <vector>

/// The popups the ad hub opens on its schedule: rating, sharing, gift box, watch-to-unlock, the
/// daily gift or offline earnings, the menu advertisement, the social buttons and the ad-break
/// overlay. The hub calls them only through these operations. Each records the call (tests read
/// the record) and opens its popup through the hook its builder set (promo::hooks).
namespace reward_popups {

void OpenRatePage();
void OpenSharePage();
void OpenGiftBoxPopUp();
void OpenWatchToUnlockPopUp();
/// The daily gift or the offline earnings, whichever is due.
void OpenReopenPopups();
void OpenMenuAdPage();
void ShowSocialBtns();
void HideSocialBtns();
void NativeShareLink();

/// The overlay shown while a reward video is fetched on demand.
void OpenAdBreak();
void CloseAdBreak();
bool IsAdBreakOpen();

/// The operations called so far in this process ("RatePage", "GiftBoxPopUp", ...), oldest first.
const std::vector<std::string>& Calls();
void ResetStatics();

} // namespace reward_popups
