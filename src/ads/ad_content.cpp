/*
 * Turns the ad configuration document into an AdContent and decides which web addresses are in
 * force. The first call to Get loads the document with the rule table and the address check, then
 * Read lays it over the defaults; later calls reuse the stored value. Naming a server builds a
 * second set of addresses, copied from the document's and partly replaced, and Addresses picks
 * between the two. The stored value and the server's url are process-wide, and one state group
 * clears both.
 */
#include "ads/ad_content.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "state/process_state.h"

namespace {

using content::Type;
constexpr double kMaxAddress = 2048;
// Read converts values without checking their type or range, so a field it reads needs a rule here
// that fits. The per-publisher lists have equal lower and upper bounds because they are indexed by
// e_publisher.
const content::Rule kAdContentRules[] = {
    {"/publisher", Type::Integer, 0, kPublisherCount - 1},
    {"/category", Type::Integer, 0, 7},
    {"/landscape", Type::Flag},
    {"/record", Type::Record},
    {"/record/SharePopDesign", Type::Number, -1000, 1000},
    {"/record/WatchToUnlockPopDesign", Type::Number, -1000, 1000},
    {"/record/GiftBoxPopDesign", Type::Number, -1000, 1000},
    {"/record/DailyGiftsPopDesign", Type::Number, -1000, 1000},
    {"/record/OfflineEarningsPopDesign", Type::Number, -1000, 1000},
    {"/record/CoinsAddedPopDesign", Type::Number, -1000, 1000},
    {"/record/M_Ad_ButtonAction", Type::List, kActiontypeCount, kActiontypeCount},
    {"/record/M_Ad_ButtonAction/*", Type::Flag},
    {"/record/M_Ad_BannerAtPage", Type::List, kPageTypeCount, kPageTypeCount},
    {"/record/M_Ad_BannerAtPage/*", Type::Flag},
    {"/record/AdPriorityList", Type::List, 0, 3},
    {"/record/AdPriorityList/*", Type::Integer, -1000000, 1000000},
    {"/record/GiftBoxCoinsList", Type::List, 0, 100},
    {"/record/GiftBoxCoinsList/*", Type::Integer, 0, 1000000000},
    {"/addresses", Type::Record},
    {"/addresses/commonDocument", Type::Text, 0, kMaxAddress},
    {"/addresses/promotionHosts", Type::List, kPublisherCount, kPublisherCount},
    {"/addresses/promotionHosts/*", Type::Text, 0, kMaxAddress},
    {"/addresses/privacyPages", Type::List, kPublisherCount, kPublisherCount},
    {"/addresses/privacyPages/*", Type::Text, 0, kMaxAddress},
    {"/addresses/moreGamesPages", Type::List, kPublisherCount, kPublisherCount},
    {"/addresses/moreGamesPages/*", Type::Text, 0, kMaxAddress},
    {"/addresses/storePage", Type::Text, 0, kMaxAddress},
    {"/addresses/facebookPage", Type::Text, 0, kMaxAddress},
    {"/addresses/youtubePage", Type::Text, 0, kMaxAddress},
    {"/addresses/twitterPage", Type::Text, 0, kMaxAddress},
    {"/addresses/instagramPage", Type::Text, 0, kMaxAddress},
};

bool IsWebAddress(const std::string& s) {
    return s.rfind("http://", 0) == 0 || s.rfind("https://", 0) == 0;
}

/// Every address named is a web address: the framework fetches and opens nothing else.
std::string CheckAddresses(const nlohmann::json& doc) {
    const nlohmann::json addresses = doc.value("addresses", nlohmann::json::object());
    for (const auto& [key, value] : addresses.items()) {
        // Gives an empty string when the value passes, otherwise a message naming the place, such
        // as "/addresses/promotionHosts/2 must be an http or https address". Empty text passes,
        // since it marks an address that is not used.
        const auto check = [&](const nlohmann::json& v, const std::string& pointer) -> std::string {
            const std::string s = v.get<std::string>();
            return s.empty() || IsWebAddress(s) ? "" : pointer + " must be an http or https address";
        };
        if (value.is_array()) {
            for (std::size_t i = 0; i < value.size(); ++i) {
                if (std::string e = check(value[i], "/addresses/" + key + "/" + std::to_string(i));
                    !e.empty()) {
                    return e;
                }
            }
        } else if (value.is_string()) {
            if (std::string e = check(value, "/addresses/" + key); !e.empty()) {
                return e;
            }
        }
    }
    return "";
}

// Copies as many entries as both sides have: a short list leaves the remaining places as they
// were, and extra entries are ignored.
template <std::size_t N> void ReadTexts(const nlohmann::json& list, std::array<std::string, N>& into) {
    for (std::size_t i = 0; i < N && i < list.size(); ++i) {
        into[i] = list[i].get<std::string>();
    }
}

std::optional<AdContent> file; // read on first use, from the content folder of that moment
std::string serverUrl;         // --ads-server, or empty
// Holds meaningful values only while serverUrl is not empty; Addresses does not look at it
// otherwise.
AdAddresses serverAddresses;
// Clears the cached document and the named server. UseServer("") returns before it would call Get,
// so the reset does not itself load the file again.
const ProcessState::Group kAdContentState{"AdContent", [] {
                                              file.reset();
                                              AdContent::UseServer("");
                                          }};

} // namespace

// An unknown publisher falls back to place 0, so -1 and 4 both give the first entry and the
// accessors can return a reference without a range check of their own.
std::size_t AdAddresses::Index(e_publisher p) {
    const int i = static_cast<int>(p);
    return i >= 0 && i < kPublisherCount ? static_cast<std::size_t>(i) : 0;
}

// The identifier is appended with nothing between, so storePage must already end where the
// identifier belongs.
std::string AdAddresses::StorePageOf(const std::string& identifier) const {
    return storePage.empty() ? "" : storePage + identifier;
}

std::span<const content::Rule> AdContent::ContentRules() {
    return kAdContentRules;
}

AdContent AdContent::Read(const nlohmann::json& doc) {
    AdContent c;
    // The enum goes through int both ways, with the default taken from the new AdContent. The cast
    // accepts any number; the range comes from the rules.
    c.publisher = static_cast<e_publisher>(doc.value("publisher", static_cast<int>(c.publisher)));
    c.category = static_cast<GameCategory>(doc.value("category", static_cast<int>(c.category)));
    c.landscape = doc.value("landscape", c.landscape);
    const nlohmann::json r = doc.value("record", nlohmann::json::object());
    Ad_Configs& rec = c.record;
    // Each default is the record's own current value, so a key left out changes nothing.
    rec.SharePopDesign = r.value("SharePopDesign", rec.SharePopDesign);
    rec.WatchToUnlockPopDesign = r.value("WatchToUnlockPopDesign", rec.WatchToUnlockPopDesign);
    rec.GiftBoxPopDesign = r.value("GiftBoxPopDesign", rec.GiftBoxPopDesign);
    rec.DailyGiftsPopDesign = r.value("DailyGiftsPopDesign", rec.DailyGiftsPopDesign);
    rec.OfflineEarningsPopDesign = r.value("OfflineEarningsPopDesign", rec.OfflineEarningsPopDesign);
    rec.CoinsAddedPopDesign = r.value("CoinsAddedPopDesign", rec.CoinsAddedPopDesign);
    // Each entry describes the enum value of its index, whatever the file says about labels.
    for (std::size_t k = 0; k < rec.M_Ad_ButtonAction.size(); ++k) {
        rec.M_Ad_ButtonAction[k].CurrentAction = static_cast<Actiontype>(k);
    }
    for (std::size_t k = 0; k < rec.M_Ad_BannerAtPage.size(); ++k) {
        rec.M_Ad_BannerAtPage[k].CurrentPage = static_cast<PageType>(k);
    }
    if (const auto it = r.find("M_Ad_ButtonAction"); it != r.end()) {
        // The switches are set one by one: a list shorter than the array leaves the later ones at
        // their defaults.
        for (std::size_t k = 0; k < rec.M_Ad_ButtonAction.size() && k < it->size(); ++k) {
            rec.M_Ad_ButtonAction[k].IsActive = (*it)[k].get<bool>();
        }
    }
    if (const auto it = r.find("M_Ad_BannerAtPage"); it != r.end()) {
        for (std::size_t k = 0; k < rec.M_Ad_BannerAtPage.size() && k < it->size(); ++k) {
            rec.M_Ad_BannerAtPage[k].IsActive = (*it)[k].get<bool>();
        }
    }
    // Unlike the switch arrays, a list given here replaces the default list whole, even when it is
    // empty.
    rec.AdPriorityList = r.value("AdPriorityList", rec.AdPriorityList);
    rec.GiftBoxCoinsList = r.value("GiftBoxCoinsList", rec.GiftBoxCoinsList);
    const nlohmann::json a = doc.value("addresses", nlohmann::json::object());
    AdAddresses& ad = c.addresses;
    ad.commonDocument = a.value("commonDocument", "");
    ReadTexts(a.value("promotionHosts", nlohmann::json::array()), ad.promotionHosts);
    ReadTexts(a.value("privacyPages", nlohmann::json::array()), ad.privacyPages);
    ReadTexts(a.value("moreGamesPages", nlohmann::json::array()), ad.moreGamesPages);
    ad.storePage = a.value("storePage", "");
    ad.facebookPage = a.value("facebookPage", "");
    ad.youtubePage = a.value("youtubePage", "");
    ad.twitterPage = a.value("twitterPage", "");
    ad.instagramPage = a.value("instagramPage", "");
    return c;
}

// The reference points into the cached value and is good until the process state is reset, so it
// should not be kept across a reset.
const AdContent& AdContent::Get() {
    if (!file) {
        file = Read(content::Load("ads/config.json", kAdContentRules, &CheckAddresses).json);
    }
    return *file;
}

const AdAddresses& AdContent::Addresses() {
    return serverUrl.empty() ? Get().addresses : serverAddresses;
}

void AdContent::UseServer(const std::string& url) {
    serverUrl = url;
    if (url.empty()) {
        return;
    }
    std::string base = url;
    // Trailing slashes go first, so a url ending in none, one or two slashes gives the same
    // addresses below, with one slash before the file name.
    while (!base.empty() && base.back() == '/') {
        base.pop_back();
    }
    // Starting from the document's addresses keeps its privacy, more-games, store and social
    // pages; only the common document and the promotion hosts move to the server.
    serverAddresses = Get().addresses;
    serverAddresses.commonDocument = base + "/allcomman.xml";
    serverAddresses.promotionHosts.fill(base + "/");
}

std::string PromotionDocumentUrl(const AdAddresses& addresses, e_publisher publisher, GameCategory category) {
    // Indexed by the number of the GameCategory value, so the order must follow the enum. Value 3
    // gives the host followed by "PromotionXmls/Racing.xml".
    static const char* kFiles[] = {"Driving.xml", "Simulation.xml", "Action.xml", "Racing.xml",
                                   "Casual.xml",  "Tapping.xml",    "Match3.xml", "Other.xml"};
    const int p = static_cast<int>(publisher);
    const int k = static_cast<int>(category);
    // Checked before PromotionHost is called, because that would quietly turn an unknown publisher
    // into the first one. The 8 is the length of kFiles and must change with it.
    if (p < 0 || p >= kPublisherCount || k < 0 || k >= 8) {
        return "";
    }
    const std::string& host = addresses.PromotionHost(publisher);
    return host.empty() ? "" : host + "PromotionXmls/" + kFiles[k];
}
