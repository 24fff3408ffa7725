/*
 * Downloads two XML documents and writes their values into AdManager's shared record. Start
 * launches one routine per document; each polls a Fetch slot every frame, then hands the body to a
 * parser and a reader that applies it field by field. The helpers throw FormatError, which the two
 * readers catch, so values applied before the error remain. Reading can also set off further work:
 * opening the menu scene early, a chain of picture downloads, the update offer. The node members
 * point into commonDoc_ and menuDoc_ and are usable only while those hold the same parse.
 */
#include "ads/xml_reader.h"

#include <charconv>
#include <climits>
#include <memory>
#include <optional>

#include "ads/ad_manager.h"
#include "ads/startup_loader.h"
#include "ads/update_pop_handler.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/platform.h"
#include "engine/web/web_client.h"
#include "state/game_random.h"

namespace {

/// What stops a reading: the document lacks what it must have or holds what cannot be read.
struct FormatError {
    std::string what;
};

std::shared_ptr<spdlog::logger> Logger() {
    return engine::Log("ads");
}

// The result may be null; Fetch and OnDestroy both test it before use.
engine::WebClient* Web() {
    return engine::CurrentModule<engine::WebClient>();
}

/// A signed 32-bit decimal integer, the whole of `text`; nothing else.
std::optional<int> ParseInt(std::string_view text) {
    // std::from_chars accepts a leading minus but not a plus, so the plus is taken off by hand.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // std::from_chars stops at the first character it cannot use, so "12a" gives 12 with ptr short
    // of the end and is refused. Leading spaces and values outside int, such as 3000000000, are
    // refused through ec.
    if (text.empty() || ec != std::errc() || ptr != end) {
        return std::nullopt;
    }
    return value;
}

// pugixml answers a missing child with an empty node whose attributes are empty too. Throwing here
// keeps an absent element from passing as one with blank values.
pugi::xml_node Element(pugi::xml_node parent, const char* name) {
    pugi::xml_node node = parent.child(name);
    if (!node) {
        throw FormatError{std::string("the element ") + name + " is missing"};
    }
    return node;
}

// Only presence is checked. An attribute that is there but empty gets through: Number then refuses
// it, while List takes it as an empty list.
pugi::xml_attribute Required(pugi::xml_node node, const char* name) {
    pugi::xml_attribute a = node.attribute(name);
    if (!a) {
        throw FormatError{std::string(node.name()) + " has no attribute " + name};
    }
    return a;
}

int Number(pugi::xml_attribute a) {
    const std::optional<int> v = ParseInt(a.value());
    if (!v) {
        throw FormatError{std::string(a.name()) + " \"" + a.value() + "\" is not a whole number"};
    }
    return *v;
}

/// Numbers joined by "_" ("2_5_10"); an empty value is an empty list.
std::vector<int> List(pugi::xml_attribute a) {
    std::vector<int> out;
    const std::string_view text = a.value();
    if (text.empty()) {
        return out;
    }
    std::size_t from = 0;
    while (true) {
        // For "2_5_10" the separators are found at 1 and 3, giving "2", "5" and, with no further
        // separator, "10". A trailing or doubled "_" yields an empty part, which ParseInt refuses.
        const std::size_t to = text.find('_', from);
        const std::string_view part = text.substr(from, to == std::string_view::npos ? text.npos : to - from);
        const std::optional<int> v = ParseInt(part);
        if (!v) {
            throw FormatError{std::string(a.name()) + " \"" + a.value() +
                              "\" is not a list of whole numbers"};
        }
        out.push_back(*v);
        if (to == std::string_view::npos) {
            return out;
        }
        from = to + 1;
    }
}

void Append(std::vector<int>& to, const std::vector<int>& list) {
    to.insert(to.end(), list.begin(), list.end());
}

/// Value k of the list switches entry k; entries past the list keep theirs.
template <typename Entries> void Switch(Entries& entries, pugi::xml_attribute a) {
    const std::vector<int> list = List(a);
    // Checked before the loop, so a list that is too long changes no entry.
    if (list.size() > entries.size()) {
        throw FormatError{std::string(a.name()) + " has " + std::to_string(list.size()) +
                          " entries, more than " + std::to_string(entries.size())};
    }
    for (std::size_t k = 0; k < list.size(); ++k) {
        // Only 1 switches an entry on. "1_0" over three entries turns the first on and the second
        // off, and leaves the third alone.
        entries[k].IsActive = list[k] == 1;
    }
}

// Returns at least one part: an empty text gives one empty string, which ParseInt later refuses,
// so an empty version never counts as a number.
std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    while (true) {
        const std::size_t to = text.find('.', from);
        parts.push_back(text.substr(from, to == std::string::npos ? std::string::npos : to - from));
        if (to == std::string::npos) {
            return parts;
        }
        from = to + 1;
    }
}

void ParseInto(pugi::xml_document& doc, std::string_view text, const char* which) {
    // load_buffer copies the text, so the view need not outlive this call. It also discards what
    // the document held before, which makes nodes taken from an earlier parse invalid.
    const pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size());
    if (!parsed) {
        // Reading goes on: whatever root the parser kept is looked at as it is.
        Logger()->warn("the {} document does not parse: {} at byte {}", which, parsed.description(),
                       parsed.offset);
    }
}

} // namespace

void XMLReader::Awake() {
    Instance = this;
}

void XMLReader::Start() {
    if (!IsEnableXMLDownloadSetup) {
        Logger()->info("no configuration address: the built-in configuration stays");
        IsXmlDataLoaded = true;
        AdManager::SetInitialAdIndex();
        return;
    }
    IsXmlDataLoaded = false;
    // The two routines do not wait for each other, so the documents may be applied in either
    // order.
    StartRoutine(LoadAllCommonXML());
    StartRoutine(LoadMenuAdXML());
}

void XMLReader::OnDestroy() {
    if (engine::WebClient* web = Web()) {
        // Ids stay in the list after their requests finish, so this loop passes on finished ones
        // as well as pending ones.
        for (const int id : requests_) {
            web->Cancel(id);
        }
    }
    requests_.clear();
}

void XMLReader::SettleWithoutDocument(const std::string& why) {
    Logger()->warn("the common configuration was not read ({}): the built-in configuration stays", why);
    IsXmlDataLoaded = true;
    AdManager::SetInitialAdIndex();
}

// The callbacks capture the shared slot and not the reader, so a late answer writes to memory that
// is still alive even when the reader is gone.
XMLReader::FetchSlot XMLReader::Fetch(const std::string& url, bool picture) {
    auto slot = std::make_shared<std::optional<Fetched>>();
    engine::WebClient* web = Web();
    // The slot is filled at once with a failed result, so the callers' waiting loops end and take
    // their ordinary failure path.
    if (!web) {
        *slot = Fetched{engine::WebResult{false, 0, "", "no web client", url}, nullptr};
    } else if (picture) {
        requests_.push_back(web->GetImage(
            url, [slot](const engine::WebResult& r, std::shared_ptr<const engine::WebImage> image) {
                *slot = Fetched{r, std::move(image)};
            }));
    } else {
        requests_.push_back(web->GetDocument(url, [slot](const engine::WebResult& r) {
            *slot = Fetched{r, nullptr};
        }));
    }
    return slot;
}

engine::Routine XMLReader::LoadAllCommonXML() {
    if (!AdManager::isWifi_OR_Data_Availble()) {
        SettleWithoutDocument("no network");
        co_return;
    }
    if (AdManager::AllCommonUrl.empty()) {
        SettleWithoutDocument("no address");
        co_return;
    }
    const FetchSlot done = Fetch(AdManager::AllCommonUrl, false);
    // The slot is filled on failure as well as on success, so this loop ends either way and r.ok
    // tells them apart.
    while (!Arrived(done)) {
        co_await engine::NextFrame();
    }
    const engine::WebResult& r = (*done)->result;
    if (!r.ok) {
        SettleWithoutDocument(r.error);
        co_return;
    }
    ReadAllCommonXml(r.body);
}

bool XMLReader::ReadAllCommonXml(std::string_view text) {
    ParseInto(commonDoc_, text, "common");
    // A document without this root gives an empty node, which ReadAllCommonXmlData reports as a
    // format error.
    MainNode = commonDoc_.child("GameData");
    return ReadAllCommonXmlData();
}

bool XMLReader::ReadAllCommonXmlData() {
    Ad_Configs& c = AdManager::M_Ad_Configs;
    lastError_.clear();
    try {
        if (!MainNode) {
            throw FormatError{"there is no GameData root"};
        }
        const pugi::xml_node delay = Element(MainNode, "Addelay");
        c.AdDelay = Number(Required(delay, "Addelay"));
        // Places the last advertisement one whole delay before time 0: a delay of 30 gives -30.
        c.LastAdShownTime = -static_cast<float>(c.AdDelay);
        // Optional attributes keep the record's value when absent, but one that is present and
        // malformed still stops the reading.
        if (const pugi::xml_attribute a = delay.attribute("AdStartLvl")) {
            c.AdStartFromlvl = Number(a);
        }
        if (const pugi::xml_attribute a = delay.attribute("LaunchAd")) {
            AdManager::IsShowLaunchAppOpenAdFirstTime = Number(a) == 1;
        }

        const pugi::xml_node version = Element(MainNode, "Version");
        if (const pugi::xml_attribute a = version.attribute("Version")) {
            c.LiveVersion = a.value();
        }

        const pugi::xml_node levels = Element(MainNode, "PopUpLvls");
        c.RatingPopInLevels = List(Required(levels, "RateInLvls"));
        c.SharingPopInLevels = List(Required(levels, "ShareInLvls"));
        if (const pugi::xml_attribute gifts = levels.attribute("GiftInLvls")) {
            // Added to the levels already in the record, whereas the rating and sharing lists
            // above are replaced.
            Append(c.GiftPopInLevels, List(gifts));
            const int coins = Number(Required(levels, "GiftCoins"));
            std::uniform_int_distribution<int> step(1, 9);
            for (int i = 0; i < 20; ++i) {
                // Each of the 20 amounts is the base plus 100 to 900 in steps of 100, so 500 coins
                // give 600 to 1400. The sum is made in long long and capped at INT_MAX, because a
                // large base would overflow an int.
                const long long amount = static_cast<long long>(coins) + 100LL * step(GameRandom::Engine());
                c.GiftBoxCoinsList.push_back(static_cast<int>(std::min<long long>(amount, INT_MAX)));
            }
        }

        // The whole element may be left out, but once it is there both of its lists are required.
        if (const pugi::xml_node unlock = MainNode.child("WatchToUnlockPop")) {
            Append(c.WatchToUnlockPopList_LC, List(Required(unlock, "LCCount")));
            Append(c.WatchToUnlockPopList_LF, List(Required(unlock, "LFCount")));
        }

        const pugi::xml_node types = Element(MainNode, "AdType");
        c.RotationAdsList = List(Required(types, "RotationType"));
        c.RotationVideoAdsList = List(Required(types, "RotationRewardType"));
        c.RotationBannerAdsList = List(Required(types, "RotationBannerType"));
        c.AdPriorityList = List(Required(types, "AdPriority"));
        // Called after the four lists above are replaced, so the starting index is set with the
        // downloaded rotations in place.
        AdManager::SetInitialAdIndex();

        const pugi::xml_node in = Element(MainNode, "AdIn");
        Switch(c.M_Ad_ButtonAction, Required(in, "pages"));
        Switch(c.M_Ad_BannerAtPage, Required(in, "BannerAdPages"));
        c.IsRwdAdBreakEnabled = Number(Required(in, "RwdAdBreak"));
        c.IsAdsOn = Number(Required(in, "AdsOn"));
        c.IsMenuAdOn = Number(Required(in, "MenuAdOn"));
        // Either switch at 0 is enough. The opening takes effect at once, so a format error
        // further down no longer holds the menu back.
        if (c.IsMenuAdOn == 0 || c.IsAdsOn == 0) {
            // No menu advertisement to wait for: the menu opens now. The 3 s opening still
            // pending finds the menu loading and does nothing.
            if (StartupLoader* loader = StartupLoader::Instance.get()) {
                loader->OpenMenuScene(0.0f, true);
            }
        }
        if (const pugi::xml_attribute a = in.attribute("NativeAdOn")) {
            c.IsNativeAdOn = Number(a);
        }

        c.IsDebugOn = Number(Required(Element(MainNode, "Debug"), "IsOn"));
        Logger()->set_level(spdlog::level::debug);

        MoreGamesNode = MainNode.child("moregames");
        if (MoreGamesNode) {
            ReadMoreGames();
        }
    } catch (const FormatError& e) {
        lastError_ = e.what;
        Logger()->error("the common configuration stops at a format error: {}", e.what);
        return false;
    }
    IsXmlDataLoaded = true;
    Logger()->info("the common configuration is read");
    // Reached only after a complete reading: a document that stops early brings no update offer,
    // even if its version was already applied.
    CheckVersion();
    return true;
}

void XMLReader::ReadMoreGames() {
    Ad_Configs& c = AdManager::M_Ad_Configs;
    // Cleared before the switch is looked at, so a document that turns the promoted games off also
    // removes those listed earlier. A missing IsMgOn counts as off.
    c.MgImgLinkList.clear();
    c.MgLinkToList.clear();
    AdManager::MgImgList.clear();
    const pugi::xml_attribute on = MoreGamesNode.attribute("IsMgOn");
    if (!on || Number(on) != 1) {
        return;
    }
    // Attribute numbers start at 1, while the lists and picture slots start at 0.
    for (int n = 1; n <= 10; ++n) {
        if (const pugi::xml_attribute a =
                MoreGamesNode.attribute(("mgImgLink" + std::to_string(n)).c_str())) {
            c.MgImgLinkList.emplace_back(a.value());
        }
    }
    if (c.MgImgLinkList.empty()) {
        throw FormatError{"moregames is on with no picture"};
    }
    for (std::size_t n = 1; n <= c.MgImgLinkList.size(); ++n) {
        if (const pugi::xml_attribute a = MoreGamesNode.attribute(("mgLinkto" + std::to_string(n)).c_str())) {
            c.MgLinkToList.emplace_back(a.value());
        }
    }
    // The slots must exist before the first download starts, since DownloadImgRoutine gives up on
    // an index past the end. A null slot means its picture has not arrived.
    AdManager::MgImgList.assign(c.MgImgLinkList.size(), nullptr);
    // Only the first picture is started here; each routine starts the next when it finishes, so
    // the pictures come one at a time.
    DownloadImg(c.MgImgLinkList.front(), 0);
}

// Compares position by position and stops at the first published number that is larger. For local
// "1.2.0" and live "1.3" the first position ties and 2 < 3 at the second gives true. A part that
// is not a number ends the check with false.
bool XMLReader::IsNewerVersion(const std::string& local, const std::string& live) {
    const std::vector<std::string> mine = Split(local);
    const std::vector<std::string> published = Split(live);
    for (std::size_t j = 0; j < published.size(); ++j) {
        const std::optional<int> l = ParseInt(published[j]);
        const std::optional<int> m = j < mine.size() ? ParseInt(mine[j]) : std::optional<int>(0);
        if (!l || !m) {
            Logger()->warn("the version \"{}\" or \"{}\" is not numbers joined by dots", live, local);
            return false;
        }
        // Each position on its own: 1.0.9 is "newer" than 1.1.0, as the check has always read.
        if (*l > 0 && j < mine.size() && *m < *l) {
            return true;
        }
    }
    return false;
}

void XMLReader::CheckVersion() {
    const Ad_Configs& c = AdManager::M_Ad_Configs;
    if (IsNewerVersion(c.LocalVersion, c.LiveVersion)) {
        Logger()->info("version {} is published; this is {}", c.LiveVersion, c.LocalVersion);
        // With no popup in this run, the newer version is only logged.
        if (UpdatePopHandler* popup = UpdatePopHandler::Instance.get()) {
            popup->Open();
        }
    }
}

int XMLReader::IsFoundMGLink(int Index) const {
    const std::vector<std::string>& links = AdManager::M_Ad_Configs.MgImgLinkList;
    const auto& images = AdManager::MgImgList;
    if (Index < 0 || static_cast<std::size_t>(Index) >= links.size()) {
        return -1;
    }
    // Bounded by both lists, as their lengths can differ. With addresses A, B, A and slot 0
    // filled, index 2 gives 0. A twin whose picture has not arrived is passed over, so the caller
    // fetches the address itself.
    for (std::size_t i = 0; i < links.size() && i < images.size(); ++i) {
        if (static_cast<int>(i) != Index && links[i] == links[static_cast<std::size_t>(Index)] && images[i]) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void XMLReader::DownloadImg(const std::string& url, int Index) {
    StartRoutine(DownloadImgRoutine(url, Index));
}

// The address is taken by value because the routine outlives the call: a reference could dangle
// once the link list is cleared during a wait.
engine::Routine XMLReader::DownloadImgRoutine(std::string url, int Index) {
    NextMGIndex = Index + 1;
    auto& images = AdManager::MgImgList;
    if (Index < 0 || static_cast<std::size_t>(Index) >= images.size()) {
        co_return;
    }
    const std::size_t slot = static_cast<std::size_t>(Index);
    // Every local of this sequence sits at its top scope: g++ 12 mishandles a local that lives
    // in a nested block across a suspension.
    FetchSlot done;
    // A picture already here is shared with this slot instead of being fetched again; done then
    // stays null and the waiting below is skipped.
    if (const int j = IsFoundMGLink(Index); j >= 0) {
        images[slot] = images[static_cast<std::size_t>(j)];
    } else {
        done = Fetch(url, true);
    }
    if (done) {
        while (!Arrived(done)) {
            co_await engine::NextFrame();
        }
        // The index is tested again because the list may have been cleared or resized while the
        // routine was waiting.
        if ((*done)->image && slot < images.size()) {
            images[slot] = (*done)->image;
        } else {
            // The slot stays empty, and the promoted game's button hides.
            Logger()->warn("the promoted game picture {} did not arrive: {}", url, (*done)->result.error);
        }
    }
    const std::vector<std::string>& links = AdManager::M_Ad_Configs.MgImgLinkList;
    const std::size_t next = static_cast<std::size_t>(NextMGIndex);
    // The chain goes on after a failed picture too. It ends with the shorter list: five pictures
    // with three link targets fill slots 0 to 2 at most.
    if (next < AdManager::M_Ad_Configs.MgLinkToList.size() && next < links.size()) {
        DownloadImg(links[next], NextMGIndex);
    }
}

engine::Routine XMLReader::LoadMenuAdXML() {
    if (!AdManager::isWifi_OR_Data_Availble()) {
        Logger()->info("no network: no menu or exit advertisement this run");
        co_return;
    }
    // Copied, since the routine still needs it after suspensions during which the record may
    // change.
    const std::string url = AdManager::M_Ad_Configs.MenuAdUrl;
    if (url.empty()) {
        Logger()->info("no promotion document to fetch");
        co_return;
    }
    const FetchSlot done = Fetch(url, false);
    while (!Arrived(done)) {
        co_await engine::NextFrame();
    }
    if (!(*done)->result.ok) {
        Logger()->warn("the promotion document did not arrive: {}", (*done)->result.error);
        co_return;
    }
    ReadMenuAdXml((*done)->result.body);
}

bool XMLReader::ReadMenuAdXml(std::string_view text) {
    ParseInto(menuDoc_, text, "promotion");
    MainMenuAdNode = menuDoc_.child("games");
    return ReadMenuAdXmlData();
}

bool XMLReader::ReadMenuAdXmlData() {
    Ad_Configs& c = AdManager::M_Ad_Configs;
    try {
        if (!MainMenuAdNode) {
            throw FormatError{"there is no games root"};
        }
        // An element named after this game's identifier takes precedence. Without one, the general
        // element for the screen's orientation is used and must exist.
        pugi::xml_node game = MainMenuAdNode.child(engine::Platform::identifier().c_str());
        if (!game) {
            game = Element(MainMenuAdNode, AdManager::b_IslandScape ? "Landscape" : "Portrait");
        }
        c.MenuAdImgLink = Required(game, "mimg").value();
        c.MenuAdLinkTo = Required(game, "linkto").value();
        // The exit advertisement is optional, but a picture without its link is a format error.
        if (const pugi::xml_attribute exit = game.attribute("Eimg")) {
            c.ExitAdImgLink = exit.value();
            c.ExitAdLinkTo = Required(game, "Elinkto").value();
        }
    } catch (const FormatError& e) {
        Logger()->error("the promotion document stops at a format error: {}", e.what);
        return false;
    }
    // Downloads start only after the whole element has been read without error. An address that is
    // present but empty means there is no picture to fetch.
    if (!c.MenuAdImgLink.empty()) {
        StartRoutine(LoadAdPicture(c.MenuAdImgLink, true));
    }
    if (!c.ExitAdImgLink.empty()) {
        StartRoutine(LoadAdPicture(c.ExitAdImgLink, false));
    }
    return true;
}

// Serves both advertisements, with the flag choosing the texture to fill. A menu picture that is
// here before StartupLoader::LoadFirstScene runs removes its 3 s wait.
engine::Routine XMLReader::LoadAdPicture(std::string url, bool menu) {
    const FetchSlot done = Fetch(url, true);
    while (!Arrived(done)) {
        co_await engine::NextFrame();
    }
    // Tests the picture and not the request's ok flag, so an answer that brought no usable image
    // also leaves the texture as it was.
    if (!(*done)->image) {
        Logger()->warn("the {} advertisement picture {} did not arrive: {}", menu ? "menu" : "exit", url,
                       (*done)->result.error);
        co_return;
    }
    (menu ? AdManager::MenuAdTexture : AdManager::ExitAdTexture) = (*done)->image;
}
