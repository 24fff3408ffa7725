#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/web/web_client.h"

/// Fetches the two configuration documents once a run, when first enabled, and applies them to
/// AdManager's record: the common document (timings, popup levels, ad rotations, the promoted
/// games) and the promotion document (the menu and exit advertisements). Every failure leaves
/// the record as it stood; nothing is shown to the player but the update offer.
class XMLReader : public engine::Behaviour {
public:
    /// The reader of this run; empty when there is none.
    static inline engine::Ref<XMLReader> Instance;

    pugi::xml_node MainNode;
    pugi::xml_node MainMenuAdNode;
    /// True once the common configuration is settled: read whole, or given up on.
    bool IsXmlDataLoaded = false;
    /// False skips both downloads.
    bool IsEnableXMLDownloadSetup = true;
    pugi::xml_node MoreGamesNode;
    int NextMGIndex = 0;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    /// Parses `text` as the common document and applies it (as a download would); false when
    /// a format error stopped the reading.
    bool ReadAllCommonXml(std::string_view text);
    /// Parses `text` as the promotion document and applies it; false on a format error.
    bool ReadMenuAdXml(std::string_view text);
    /// Applies MainNode to the record, in the document's fixed order. False when a format error
    /// stopped the reading; what was applied before it stays.
    bool ReadAllCommonXmlData();
    /// Applies MainMenuAdNode: the menu and exit advertisements' pictures and links.
    bool ReadMenuAdXmlData();
    /// Fills slot `Index` of the promoted games' pictures, then starts the next slot's.
    void DownloadImg(const std::string& url, int Index);
    /// Another slot with the same picture address whose picture is already here, or -1.
    int IsFoundMGLink(int Index) const;
    /// Whether a newer published version than this build's asks for the update offer.
    static bool IsNewerVersion(const std::string& local, const std::string& live);
    /// The problem that stopped the last reading, or empty.
    const std::string& lastError() const { return lastError_; }

private:
    /// A request's outcome; filled by its callback, which may come after the asker is gone.
    struct Fetched {
        engine::WebResult result;
        std::shared_ptr<const engine::WebImage> image;
    };
    using FetchSlot = std::shared_ptr<std::optional<Fetched>>;
    /// Starts fetching `url` (a picture when `picture`); the slot fills when it is done, or at
    /// once when there is no web client.
    FetchSlot Fetch(const std::string& url, bool picture);
    static bool Arrived(const FetchSlot& slot) { return slot->has_value(); }

    engine::Routine LoadAllCommonXML();
    engine::Routine LoadMenuAdXML();
    engine::Routine DownloadImgRoutine(std::string url, int Index);
    engine::Routine LoadAdPicture(std::string url, bool menu);
    void SettleWithoutDocument(const std::string& why);
    void CheckVersion();
    void ReadMoreGames();

    pugi::xml_document commonDoc_;
    pugi::xml_document menuDoc_;
    std::string lastError_;
    std::vector<int> requests_;
};
