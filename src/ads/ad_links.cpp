#include "ads/ad_links.h"

namespace ad_links {

// The framework's configuration file names these addresses; until it is read here, none is
// configured and nothing is opened.
std::string SocialPage(Social /*service*/) {
    return {};
}

std::string MoreGamesPage() {
    return {};
}

std::string PrivacyPage() {
    return {};
}

} // namespace ad_links
