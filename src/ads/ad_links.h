#pragma once

#include <string>

/// The addresses the hub opens. They are content (the ad framework's configuration file); an
/// empty address is not opened.
namespace ad_links {
enum class Social { Facebook, Youtube, Twitter, Instagram };
std::string SocialPage(Social service);
/// The publisher's developer page in the store.
std::string MoreGamesPage();
/// The publisher's privacy policy page.
std::string PrivacyPage();
} // namespace ad_links
