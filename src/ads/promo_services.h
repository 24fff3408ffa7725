#pragma once

#include <string>
#include <vector>

/// What the promotion pages and the rating, sharing and follow popups ask of the ad hub: the
/// analytics events, the addresses they open, and the follow rewards. Each lives here in
/// one small operation, so that handing it to the hub's own is one line.
namespace promo {

enum class Social { Facebook = 0, Youtube = 1, Twitter = 2, Instagram = 3 };

/// Sends analytics event `name`.
void SendEvent(const std::string& name);
/// The events sent in this process, oldest first.
const std::vector<std::string>& SentEvents();

/// Opens `url` through the desktop's link service; an empty or refused address opens nothing.
bool OpenLink(const std::string& url);

/// This game's page in the desktop's software centre.
std::string StorePage();
/// The maker's page on `service`.
std::string SocialPage(Social service);
/// The saved key that says `service`'s page was opened ("FacebookUsed", ...).
const char* UsedKey(Social service);

/// Seconds between the main menu's request and the maker's full-screen picture.
float MenuAdDelay();

/// Opens `service`'s page, marks it used and grants `rewardCoins` two seconds later.
void Follow(Social service, int rewardCoins);

/// The popups of the layers above the hub, as the hub opens them on its schedule. Each is set
/// where its popup is built and does nothing while unset.
struct PopupHooks {
    void (*openRatePage)() = nullptr;
    void (*openSharePage)() = nullptr;
    void (*showSocialBtns)() = nullptr;
    void (*hideSocialBtns)() = nullptr;
    void (*nativeShareLink)() = nullptr;
    void (*openGiftBox)() = nullptr;
    void (*openWatchToUnlock)() = nullptr;
    void (*openReopenPopups)() = nullptr;
    void (*openMenuAdPage)() = nullptr;
    void (*openAdBreak)() = nullptr;
    void (*closeAdBreak)() = nullptr;
};
inline PopupHooks hooks;

/// Forgets the events, as at process start.
void ResetStatics();

} // namespace promo
