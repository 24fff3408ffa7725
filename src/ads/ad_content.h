#pragma once

#include <array>
#include <span>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "ads/ad_configs.h"
#include "ads/ad_types.h"
#include "state/content.h"

inline constexpr int kPublisherCount = 4;

/// Where the ad framework reaches out, as content/ads/config.json names it. An empty address is
/// not used: nothing is fetched from it and nothing is opened.
struct AdAddresses {
    /// The common configuration document (a file named allcomman.xml).
    std::string commonDocument;
    /// Each publisher's promotion host, ending in "/", by e_publisher.
    std::array<std::string, kPublisherCount> promotionHosts;
    std::array<std::string, kPublisherCount> privacyPages;
    std::array<std::string, kPublisherCount> moreGamesPages;
    /// The store's page of this game, less the game's identifier, which completes it.
    std::string storePage;
    std::string facebookPage;
    std::string youtubePage;
    std::string twitterPage;
    std::string instagramPage;

    const std::string& PromotionHost(e_publisher p) const { return promotionHosts[Index(p)]; }
    const std::string& PrivacyPage(e_publisher p) const { return privacyPages[Index(p)]; }
    const std::string& MoreGamesPage(e_publisher p) const { return moreGamesPages[Index(p)]; }
    /// The store page of the game with identifier `identifier`; empty when no store is named.
    std::string StorePageOf(const std::string& identifier) const;

private:
    static std::size_t Index(e_publisher p);
};

/// content/ads/config.json: the configuration record's values as delivered with the game, the
/// publisher, the category, the orientation and every address of the framework.
struct AdContent {
    e_publisher publisher = e_publisher::Fernquill;
    GameCategory category = GameCategory::Simulation;
    bool landscape = true;
    /// The record as delivered: its asset values from the file, the rest as a new record holds them.
    Ad_Configs record;
    AdAddresses addresses;

    /// The file as the game reads it, once a process (a fresh process state reads it again). A refused file
    /// leaves every value as a new record holds it and every address empty (so nothing is downloaded), and is
    /// logged.
    static const AdContent& Get();
    static std::span<const content::Rule> ContentRules();
    /// The addresses in force: the file's, or, once a server is named, its documents on it.
    static const AdAddresses& Addresses();
    /// Points the common document at `url`/allcomman.xml and every publisher's promotion host at
    /// `url`/ (the --ads-server flag); empty goes back to the file's addresses.
    static void UseServer(const std::string& url);
    /// A document checked against the file's rules; what it leaves out keeps the defaults.
    static AdContent Read(const nlohmann::json& doc);
};

/// The address of a category's promotion document on `host`: "PromotionXmls/<Category>.xml",
/// or empty for an unknown publisher or category, or no host.
std::string PromotionDocumentUrl(const AdAddresses& addresses, e_publisher publisher, GameCategory category);
