#include "ads/promo_services.h"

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

// The addresses the game ships with. The store page is completed by the game's identifier.
constexpr const char* kStorePage = "https://flathub.org/apps/";
constexpr const char* kSocialPages[] = {
    "https://www.facebook.com/steelrailgame",
    "https://www.youtube.com/@steelrailgame",
    "https://twitter.com/steelrailgame",
    "https://www.instagram.com/steelrailgame",
};
constexpr const char* kUsedKeys[] = {"FacebookUsed", "YoutubeUsed", "TwitterUsed", "InstagramUsed"};
} // namespace

void SendEvent(const std::string& name) {
    engine::Log("analytics")->info("event: {}", name);
    gEvents.push_back(name);
}

const std::vector<std::string>& SentEvents() {
    return gEvents;
}

bool OpenLink(const std::string& url) {
    if (url.empty() || !engine::Engine::hasCurrent()) {
        return false;
    }
    auto* links = engine::Engine::current().GetModule<engine::LinkOpener>();
    return links && links->Open(url);
}

std::string StorePage() {
    return kStorePage + engine::Platform::identifier();
}

std::string SocialPage(Social service) {
    return kSocialPages[static_cast<int>(service)];
}

const char* UsedKey(Social service) {
    return kUsedKeys[static_cast<int>(service)];
}

float MenuAdDelay() {
    return 1.0f;
}

void Follow(Social service, int rewardCoins) {
    OpenLink(SocialPage(service));
    prefs::SetString(UsedKey(service), "true");
    // The player is away on the page; the coins wait for the game to be looked at again.
    engine::Tween::delayedCall(2.0f, [rewardCoins] { progress::AddCoins(rewardCoins); });
}

void ResetStatics() {
    gEvents.clear();
}

} // namespace promo
