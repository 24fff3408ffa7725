// The configuration reader fed straight from text: the common document's table element by
// element, the format errors that stop it where they are, the version check and the promotion
// document.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ads/ad_manager.h"
#include "ads/update_pop_handler.h"
#include "ads/xml_reader.h"
#include "engine/core/link_opener.h"
#include "engine/core/platform.h"
#include "engine/ui/canvas.h"
#include "state/process_state.h"
#include "support/fixture.h"

namespace {

using testing_support::EngineFixture;

/// A complete common document; each test swaps the parts it is about.
struct CommonDoc {
    // The values differ from those the record starts with (a delay of 20, a start level of 0, the
    // launch advertisement on), so a field that was not read cannot pass for one that was.
    std::string addelay = R"(<Addelay Addelay="45" AdStartLvl="3" LaunchAd="0"/>)";
    std::string version = R"(<Version Version="1.0.0"/>)";
    std::string levels = R"(<PopUpLvls RateInLvls="3" ShareInLvls="4_8" GiftInLvls="6_9" GiftCoins="500"/>)";
    std::string unlock = R"(<WatchToUnlockPop LCCount="2_7" LFCount="5"/>)";
    std::string types =
        R"(<AdType RotationType="2_1" RotationRewardType="2" RotationBannerType="1_1_2" AdPriority="1_0_1"/>)";
    // Both lists are shorter than the tables they fill: six flags for nine actions and three for
    // ten pages. The entries beyond a list's end are left as they were.
    std::string in =
        R"(<AdIn pages="0_0_0_0_1_1" BannerAdPages="1_0_1" RwdAdBreak="1" AdsOn="1" MenuAdOn="1" NativeAdOn="1"/>)";
    std::string debug = R"(<Debug IsOn="0"/>)";
    std::string more;

    std::string Text() const {
        // The order matters to the format error cases: a break in one part leaves the parts before
        // it applied and those after it untouched.
        return "<GameData>" + addelay + version + levels + unlock + types + in + debug + more + "</GameData>";
    }
};

class XmlReaderTest : public EngineFixture {
protected:
    XmlReaderTest() {
        // The version is the local side of the version check, and the identifier is the element
        // name under which a promotion document addresses this game.
        engine::Platform::SetIdentity({"Steelrail", "com.steelrail.game", "1.1.0"});
        AdManager::LoadConfiguration();
        engine->AddModule<engine::LinkOpener>(true);
        reader = engine->CreateObject("XMLReader")->AddComponent<XMLReader>();
        // The reader's version check opens this offer, so it has to exist before a document is
        // read.
        engine::GameObject* popup = engine->CreateObject("UpdatePopHandler");
        popup->AddComponent<engine::Canvas>();
        update = popup->AddComponent<UpdatePopHandler>();
    }

    // The static record itself, not a copy: what the reader sets is seen here at once, and tests
    // also write through it to prepare a state.
    Ad_Configs& c = AdManager::M_Ad_Configs;
    XMLReader* reader = nullptr;
    UpdatePopHandler* update = nullptr;
};

TEST_F(XmlReaderTest, AWholeDocumentSetsEveryFieldOfTheTable) {
    // Values the document does not mention, set beforehand: the 1 shows that the gift list is
    // added to, and action 7 and page 9 lie beyond the lists in the document and have to stay on.
    c.GiftPopInLevels = {1};
    c.M_Ad_ButtonAction[7].IsActive = true;
    c.M_Ad_BannerAtPage[9].IsActive = true;
    reader->ReadAllCommonXml(CommonDoc{}.Text());

    EXPECT_TRUE(reader->IsXmlDataLoaded) << reader->lastError();
    EXPECT_EQ(c.AdDelay, 45);
    // Minus the delay, so that at time 0 the time since the last advertisement is 0 - (-45) = 45
    // s, already the full delay.
    EXPECT_EQ(c.LastAdShownTime, -45.0f) << "the first advertisement is not held back";
    EXPECT_EQ(c.AdStartFromlvl, 3);
    EXPECT_FALSE(AdManager::IsShowLaunchAppOpenAdFirstTime);
    EXPECT_EQ(c.LiveVersion, "1.0.0");
    EXPECT_EQ(c.RatingPopInLevels, (std::vector<int>{3})) << "the rating list is replaced";
    EXPECT_EQ(c.SharingPopInLevels, (std::vector<int>{4, 8}));
    EXPECT_EQ(c.GiftPopInLevels, (std::vector<int>{1, 6, 9})) << "the gift list is added to";
    ASSERT_EQ(c.GiftBoxCoinsList.size(), 20u);
    for (const int amount : c.GiftBoxCoinsList) {
        // GiftCoins is 500, and the amounts are that base plus 100 to 900 in whole hundreds, so
        // 600 to 1400.
        EXPECT_TRUE(amount >= 600 && amount <= 1400 && amount % 100 == 0) << amount;
    }
    // Counts the amounts that differ from the first. With nine values equally likely, all twenty
    // would agree by chance once in 9 to the 19th power.
    EXPECT_GT(std::count_if(c.GiftBoxCoinsList.begin(), c.GiftBoxCoinsList.end(),
                            [&](int a) { return a != c.GiftBoxCoinsList[0]; }),
              0)
        << "each amount is drawn anew";
    EXPECT_EQ(c.WatchToUnlockPopList_LC, (std::vector<int>{2, 7}));
    EXPECT_EQ(c.WatchToUnlockPopList_LF, (std::vector<int>{5}));
    EXPECT_EQ(c.RotationAdsList, (std::vector<int>{2, 1}));
    EXPECT_EQ(c.RotationVideoAdsList, (std::vector<int>{2}));
    EXPECT_EQ(c.RotationBannerAdsList, (std::vector<int>{1, 1, 2}));
    EXPECT_EQ(c.AdPriorityList, (std::vector<int>{1, 0, 1}));
    // "0_0_0_0_1_1" writes entries 0 to 5, which switches 4 and 5 on; entry 7 is on from the line
    // at the top of the test.
    const std::vector<bool> actions = {false, false, false, false, true, true, false, true, false};
    for (std::size_t k = 0; k < actions.size(); ++k) {
        EXPECT_EQ(c.M_Ad_ButtonAction[k].IsActive, actions[k]) << "action " << k << ": 6 to 8 keep theirs";
        EXPECT_EQ(static_cast<std::size_t>(c.M_Ad_ButtonAction[k].CurrentAction), k);
    }
    // "1_0_1" writes entries 0 to 2 and entry 9 was set above. Entry 6 comes from neither, so it
    // was already on when the reading began.
    const std::vector<bool> pages = {true, false, true, false, false, false, true, false, false, true};
    for (std::size_t k = 0; k < pages.size(); ++k) {
        EXPECT_EQ(c.M_Ad_BannerAtPage[k].IsActive, pages[k]) << "page " << k;
    }
    EXPECT_EQ(c.IsRwdAdBreakEnabled, 1);
    EXPECT_EQ(c.IsAdsOn, 1);
    EXPECT_EQ(c.IsMenuAdOn, 1);
    EXPECT_EQ(c.IsNativeAdOn, 1);
    EXPECT_EQ(c.IsDebugOn, 0);
    EXPECT_FALSE(update->IsShown()) << "1.0.0 is older than 1.1.0";
}

TEST_F(XmlReaderTest, OptionalPartsLeftOutKeepTheirValues) {
    CommonDoc doc;
    doc.addelay = R"(<Addelay Addelay="30"/>)";
    // The element has to be there but its attribute may be left out; the live version then stays
    // at "-1", which the version check takes as nothing published. Leaving out the whole element
    // is a format error.
    doc.version = "<Version/>";
    // Without GiftInLvls no coins are asked for either, so the gift list and the amounts both stay
    // empty. GiftCoins is required only once GiftInLvls is given.
    doc.levels = R"(<PopUpLvls RateInLvls="2_5" ShareInLvls="500"/>)";
    // Unlike Addelay, Version or Debug, this element may be missing altogether.
    doc.unlock.clear();
    doc.in = R"(<AdIn pages="" BannerAdPages="0" RwdAdBreak="0" AdsOn="1" MenuAdOn="1"/>)";
    reader->ReadAllCommonXml(doc.Text());
    EXPECT_TRUE(reader->IsXmlDataLoaded) << reader->lastError();
    EXPECT_EQ(c.RatingPopInLevels, (std::vector<int>{2, 5}));
    EXPECT_EQ(c.LiveVersion, "-1");
    EXPECT_EQ(c.AdStartFromlvl, 0);
    EXPECT_TRUE(AdManager::IsShowLaunchAppOpenAdFirstTime);
    EXPECT_TRUE(c.GiftPopInLevels.empty());
    EXPECT_TRUE(c.GiftBoxCoinsList.empty());
    EXPECT_TRUE(c.WatchToUnlockPopList_LC.empty());
    EXPECT_TRUE(c.M_Ad_ButtonAction[4].IsActive) << "an empty list switches nothing";
    EXPECT_EQ(c.IsNativeAdOn, 0);
}

TEST_F(XmlReaderTest, AFormatErrorStopsTheReadingWhereItIs) {
    // Each case breaks one thing. `applied` holds for a value set before the break, `kept` for
    // one after it, which keeps its value at start.
    struct Case {
        const char* name;
        std::string text;
        std::function<bool(const Ad_Configs&)> applied;
        std::function<bool(const Ad_Configs&)> kept;
    };
    // Starts from a fresh complete document each time and applies the one change, so a case cannot
    // carry its damage over to the next.
    const auto doc = [](auto change) {
        CommonDoc d;
        change(d);
        return d.Text();
    };
    const auto delayApplied = [](const Ad_Configs& r) {
        return r.AdDelay == 45;
    };
    // Both values are checked because the shown time is derived from the delay: an untouched pair
    // is 20 and -20.
    const auto delayKept = [](const Ad_Configs& r) {
        return r.AdDelay == 20 && r.LastAdShownTime == -20.0f;
    };
    const auto ratingKept = [](const Ad_Configs& r) {
        return r.RatingPopInLevels == std::vector<int>{2, 5};
    };
    const auto rotationKept = [](const Ad_Configs& r) {
        return r.RotationAdsList == std::vector<int>{1, 2};
    };
    // For the side of a case on which there is nothing to look at, such as values set before a
    // break at the very first element.
    const auto anything = [](const Ad_Configs&) {
        return true;
    };
    // The cases follow the order of reading. Numbers have to be whole and within range: "4x" is
    // refused although it starts with a digit, and 2147483648 is one more than a signed 32-bit
    // integer holds. In the last case only the promoted games are left to fail, so Debug has
    // already been applied.
    const std::vector<Case> cases = {
        {"no root", "<Other/>", anything, delayKept},
        {"not XML at all", "this is not a document", anything, delayKept},
        {"Addelay missing", doc([](CommonDoc& d) { d.addelay.clear(); }), anything, delayKept},
        {"Addelay not a number", doc([](CommonDoc& d) { d.addelay = R"(<Addelay Addelay="4x"/>)"; }),
         anything, delayKept},
        {"Addelay past 32 bits", doc([](CommonDoc& d) { d.addelay = R"(<Addelay Addelay="2147483648"/>)"; }),
         anything, delayKept},
        {"LaunchAd not a number",
         doc([](CommonDoc& d) { d.addelay = R"(<Addelay Addelay="45" LaunchAd="yes"/>)"; }), delayApplied,
         [](const Ad_Configs&) {
             // This flag is a static of the manager and not part of the record, so the parameter
             // goes unused.
             return AdManager::IsShowLaunchAppOpenAdFirstTime;
         }},
        {"Version missing", doc([](CommonDoc& d) { d.version.clear(); }), delayApplied, ratingKept},
        {"truncated after Addelay", "<GameData><Addelay Addelay=\"45\"/><Vers", delayApplied, ratingKept},
        {"ShareInLvls missing", doc([](CommonDoc& d) { d.levels = R"(<PopUpLvls RateInLvls="3"/>)"; }),
         [](const Ad_Configs& r) { return r.RatingPopInLevels == std::vector<int>{3}; },
         [](const Ad_Configs& r) {
             return r.SharingPopInLevels == std::vector<int>{500};
         }},
        {"a list with a gap",
         doc([](CommonDoc& d) { d.levels = R"(<PopUpLvls RateInLvls="2__5" ShareInLvls="1"/>)"; }),
         delayApplied, ratingKept},
        {"GiftCoins missing", doc([](CommonDoc& d) {
             d.levels = R"(<PopUpLvls RateInLvls="3" ShareInLvls="1" GiftInLvls="6"/>)";
         }),
         [](const Ad_Configs& r) { return r.GiftPopInLevels == std::vector<int>{6}; },
         [](const Ad_Configs& r) {
             // The levels are stored before the coins are asked for, so the 6 is already in the
             // gift list when the missing GiftCoins stops the reading.
             return r.GiftBoxCoinsList.empty();
         }},
        {"LFCount missing", doc([](CommonDoc& d) { d.unlock = R"(<WatchToUnlockPop LCCount="2"/>)"; }),
         [](const Ad_Configs& r) { return r.WatchToUnlockPopList_LC == std::vector<int>{2}; }, rotationKept},
        {"AdPriority missing", doc([](CommonDoc& d) {
             d.types = R"(<AdType RotationType="2" RotationRewardType="2" RotationBannerType="2"/>)";
         }),
         [](const Ad_Configs& r) { return r.RotationBannerAdsList == std::vector<int>{2}; },
         [](const Ad_Configs& r) {
             return r.AdPriorityList == std::vector<int>{1, 1, 1};
         }},
        {"pages longer than the actions", doc([](CommonDoc& d) {
             // Ten flags for nine actions. Action 0 stays off although its flag is 1, so the
             // length is refused before any flag is written, and RwdAdBreak, read later, keeps its
             // 0.
             d.in =
                 R"(<AdIn pages="1_1_1_1_1_1_1_1_1_1" BannerAdPages="1" RwdAdBreak="1" AdsOn="1" MenuAdOn="1"/>)";
         }),
         [](const Ad_Configs& r) {
             return r.RotationAdsList == std::vector<int>{2, 1};
         },
         [](const Ad_Configs& r) {
             return !r.M_Ad_ButtonAction[0].IsActive && r.IsRwdAdBreakEnabled == 0;
         }},
        {"BannerAdPages longer than the pages", doc([](CommonDoc& d) {
             // Eleven flags for ten pages. The actions have been written by then, but not one
             // banner page is, as page 0 staying off shows.
             d.in =
                 R"(<AdIn pages="1" BannerAdPages="1_1_1_1_1_1_1_1_1_1_1" RwdAdBreak="1" AdsOn="1" MenuAdOn="1"/>)";
         }),
         [](const Ad_Configs& r) { return r.M_Ad_ButtonAction[0].IsActive; },
         [](const Ad_Configs& r) {
             return !r.M_Ad_BannerAtPage[0].IsActive;
         }},
        {"Debug missing", doc([](CommonDoc& d) { d.debug.clear(); }),
         [](const Ad_Configs& r) { return r.IsNativeAdOn == 1; },
         [](const Ad_Configs& r) {
             // The debug switch is on at start, so a value of 1 here means it was not read.
             return r.IsDebugOn == 1;
         }},
        {"promoted games on with no picture",
         doc([](CommonDoc& d) { d.more = R"(<moregames IsMgOn="1"/>)"; }),
         [](const Ad_Configs& r) { return r.IsDebugOn == 0; }, anything},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Puts the shared state back to its start so that `applied` cannot be satisfied by an
        // earlier case. The reader lives through the reset, and its own flag is therefore cleared
        // by hand below.
        ProcessState::ResetAll();
        AdManager::LoadConfiguration();
        reader->IsXmlDataLoaded = false;
        reader->ReadAllCommonXml(k.text);
        EXPECT_FALSE(reader->IsXmlDataLoaded) << "a reading cut short settles nothing";
        EXPECT_FALSE(reader->lastError().empty());
        EXPECT_TRUE(k.applied(c)) << "what came before the break stays";
        EXPECT_TRUE(k.kept(c)) << "what comes after keeps its value at start";
    }
}

TEST_F(XmlReaderTest, TheVersionCheckComparesPositionByPosition) {
    struct Case {
        const char* local;
        const char* live;
        bool newer;
    };
    // One position with a higher live number is enough, but only positions that both versions have
    // are compared: "1.2" wins by 2 > 1 at the second. A part that is not a number on either side
    // makes the answer false, even where another position is higher, such as the 5 in "1.x.5" or
    // the 2 in "0.2".
    const Case cases[] = {
        {"1.1.0", "1.0.9", true}, // 9 > 0 at the third position, whatever the first two say
        {"1.1.0", "-1", false},   // nothing published
        {"1.1.0", "1.1.0", false}, {"1.1.0", "1.2", true}, {"1.1.0", "2", true},
        {"1.1", "1.1.1", false}, // no third position here to be behind
        {"1.1.0", "1.x.5", false}, {"1.1.0", "", false},   {"a.1", "0.2", false},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(XMLReader::IsNewerVersion(k.local, k.live), k.newer) << k.local << " against " << k.live;
    }
}

TEST_F(XmlReaderTest, ANewerVersionOpensTheUpdateOfferAndLaterClosesIt) {
    CommonDoc doc;
    // Newer than the local 1.1.0 by the third position, 9 against 0.
    doc.version = R"(<Version Version="1.0.9"/>)";
    reader->ReadAllCommonXml(doc.Text());
    ASSERT_TRUE(reader->IsXmlDataLoaded);
    EXPECT_TRUE(update->IsShown());
    update->OnButtonClick("BTN_BACK");
    EXPECT_FALSE(update->IsShown());

    // A reading that breaks off never gets to the check.
    ProcessState::ResetAll();
    AdManager::LoadConfiguration();
    // The version itself is still read, since it stands well before Debug. That no offer opens
    // shows that the check waits for the rest of the document.
    doc.debug.clear();
    reader->ReadAllCommonXml(doc.Text());
    EXPECT_FALSE(update->IsShown());
}

TEST_F(XmlReaderTest, PromotedGamesTakeTheLinksInNumberOrderSkippingGaps) {
    CommonDoc doc;
    // There is no second picture, so the third moves up to the second slot. Two pictures allow
    // link-to numbers 1 and 2, and the third is left out even though it is given.
    doc.more =
        R"(<moregames IsMgOn="1" mgImgLink1="http://127.0.0.1:9/a.png" mgImgLink3="http://127.0.0.1:9/c.png")"
        R"( mgLinkto1="http://127.0.0.1:9/one" mgLinkto2="http://127.0.0.1:9/two" mgLinkto3="http://x/3"/>)";
    // Starts with more slots than the document has pictures, so the size of 2 below shows that the
    // list is also cut down.
    AdManager::MgImgList.resize(5);
    reader->ReadAllCommonXml(doc.Text());
    ASSERT_TRUE(reader->IsXmlDataLoaded) << reader->lastError();
    EXPECT_EQ(c.MgImgLinkList,
              (std::vector<std::string>{"http://127.0.0.1:9/a.png", "http://127.0.0.1:9/c.png"}));
    EXPECT_EQ(c.MgLinkToList, (std::vector<std::string>{"http://127.0.0.1:9/one", "http://127.0.0.1:9/two"}))
        << "link-to numbers up to the number of pictures; the second game opens link-to 2";
    EXPECT_EQ(AdManager::MgImgList.size(), 2u) << "one slot per picture";

    // Off clears the lists all the same.
    doc.more = R"(<moregames IsMgOn="0" mgImgLink1="http://127.0.0.1:9/a.png"/>)";
    reader->ReadAllCommonXml(doc.Text());
    EXPECT_TRUE(c.MgImgLinkList.empty());
    EXPECT_TRUE(AdManager::MgImgList.empty());
}

TEST_F(XmlReaderTest, APictureAlreadyHereForTheSameAddressIsFound) {
    // Slots 0 and 2 share an address and slot 1 stands alone. The result is the index of another
    // slot with the same address that already has its picture, or -1.
    c.MgImgLinkList = {"http://h/a.png", "http://h/b.png", "http://h/a.png"};
    AdManager::MgImgList.assign(3, nullptr);
    EXPECT_EQ(reader->IsFoundMGLink(2), -1) << "the same address, but no picture yet";
    AdManager::MgImgList[0] = std::make_shared<engine::WebImage>();
    EXPECT_EQ(reader->IsFoundMGLink(2), 0);
    // Slot 2 has the same address but no picture of its own yet, so it does not count as a find
    // for slot 0.
    EXPECT_EQ(reader->IsFoundMGLink(0), -1) << "a slot never finds itself";
    EXPECT_EQ(reader->IsFoundMGLink(1), -1);
}

TEST_F(XmlReaderTest, ThePromotionDocumentPicksThisGameElseItsOrientation) {
    // Portrait stands first, so the Landscape values below are chosen by orientation and not by
    // position.
    const std::string games = R"(<games><Portrait mimg="http://h/p.png" linkto="http://h/p"/>)"
                              R"(<Landscape mimg="http://h/l.png" linkto="http://h/l" Eimg="http://h/e.png")"
                              R"( Elinkto="http://h/e"/></games>)";
    reader->ReadMenuAdXml(games);
    EXPECT_EQ(c.MenuAdImgLink, "http://h/l.png");
    EXPECT_EQ(c.MenuAdLinkTo, "http://h/l");
    EXPECT_EQ(c.ExitAdImgLink, "http://h/e.png");
    EXPECT_EQ(c.ExitAdLinkTo, "http://h/e");

    // The game's own element comes after Landscape here, so it wins although a fitting orientation
    // is met first.
    reader->ReadMenuAdXml(R"(<games><Landscape mimg="http://h/l.png" linkto="x"/>)"
                          R"(<com.steelrail.game mimg="http://h/own.png" linkto="http://h/own"/></games>)");
    EXPECT_EQ(c.MenuAdImgLink, "http://h/own.png") << "this game's own element wins";

    // Clears the exit addresses read above; without this the empty exit picture checked below
    // would prove nothing.
    AdManager::M_Ad_Configs.InitValues();
    EXPECT_FALSE(reader->ReadMenuAdXml(R"(<games><Landscape mimg="http://h/l.png" Eimg="e"/></games>)"));
    EXPECT_EQ(c.ExitAdImgLink, "") << "linkto is required; the reading stopped before the exit picture";
    EXPECT_FALSE(reader->ReadMenuAdXml("<nogames/>"));
}

} // namespace
