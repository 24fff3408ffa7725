/*
 * Reads page addresses from AdContent on each call; the more-games and privacy pages also depend
 * on the publisher AdManager holds at that moment.
 */
#include "ads/ad_links.h"

#include "ads/ad_content.h"
#include "ads/ad_manager.h"

namespace ad_links {

std::string SocialPage(Social service) {
    const AdAddresses& a = AdContent::Addresses();
    switch (service) {
    case Social::Facebook:
        return a.facebookPage;
    case Social::Youtube:
        return a.youtubePage;
    case Social::Twitter:
        return a.twitterPage;
    case Social::Instagram:
        return a.instagramPage;
    }
    // Reached only by a value outside the enum; empty means no page opens.
    return {};
}

std::string MoreGamesPage() {
    return AdContent::Addresses().MoreGamesPage(AdManager::m_publisher);
}

std::string PrivacyPage() {
    return AdContent::Addresses().PrivacyPage(AdManager::m_publisher);
}

} // namespace ad_links
