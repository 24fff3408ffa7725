/*
 * Passes the promotion popups' requests on to the ad hub, the analytics service and the desktop's
 * link opener. Its only state of its own is the list of event names; the follow rewards are left
 * to the hub, and page addresses come from the ad content and ad_links.
 */
#include "ads/promo_services.h"

#include "ads/ad_content.h"
#include "ads/ad_links.h"
#include "ads/ad_manager.h"
#include "ads/firebase_controller.h"

#include "engine/core/engine.h"
#include "engine/core/link_opener.h"
#include "engine/core/log.h"
#include "engine/core/platform.h"
#include "engine/tween/tween.h"
#include "state/prefs.h"
#include "state/process_state.h"
#include "state/progress.h"

namespace promo {

namespace {
std::vector<std::string> gEvents;
const ProcessState::Group kPromoState{"promo", &ResetStatics};

// In the order of Social, whose number is the index.
constexpr const char* kUsedKeys[] = {"FacebookUsed", "YoutubeUsed", "TwitterUsed", "InstagramUsed"};
} // namespace

void SendEvent(const std::string& name) {
    // Kept even when the analytics service is not ready and drops the event, so this list can hold
    // names that FirebaseController's lacks.
    gEvents.push_back(name);
    FirebaseController::Send(name);
}

const std::vector<std::string>& SentEvents() {
    return gEvents;
}

bool OpenLink(const std::string& url) {
    if (url.empty()) {
        engine::Log("ads")->info("no address configured; nothing opened");
        return false;
    }
    auto* links = engine::CurrentModule<engine::LinkOpener>();
    // Without a link opener the result is false, as for an empty address.
    return links && links->Open(url);
}

std::string StorePage() {
    return AdContent::Addresses().StorePageOf(engine::Platform::identifier());
}

std::string SocialPage(Social service) {
    // The cast goes by number, so both Social enumerations must give a service the same value.
    return ad_links::SocialPage(static_cast<ad_links::Social>(service));
}

const char* UsedKey(Social service) {
    return kUsedKeys[static_cast<int>(service)];
}

float MenuAdDelay() {
    return 1.0f;
}

void Follow(Social service, int rewardCoins) {
    // There is no default branch: a number outside the enumeration opens nothing and grants
    // nothing.
    switch (service) {
    case Social::Facebook:
        AdManager::FBLike(rewardCoins);
        break;
    case Social::Youtube:
        AdManager::YoutubeSubscribe(rewardCoins);
        break;
    case Social::Twitter:
        AdManager::TwitterFollow(rewardCoins);
        break;
    case Social::Instagram:
        AdManager::InstagramFollow(rewardCoins);
        break;
    }
}

void ResetStatics() {
    gEvents.clear();
}

} // namespace promo
