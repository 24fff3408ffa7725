// The rating, share, follow and exit popups of the main menu, driven through their buttons and keys.

#include <string>
#include <vector>

#include "ads/promo_popup.h"
#include "ads/promo_services.h"
#include "engine/core/clipboard.h"
#include "engine/core/clock.h"
#include "engine/core/link_opener.h"
#include "engine/core/platform.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_helpers.h"
#include "engine/web/web_client.h"
#include "frontend/front_end_fixture.h"
#include "rewards/exit_popup.h"
#include "rewards/rate_page.h"
#include "rewards/share_page.h"
#include "rewards/social_btns_controller.h"

namespace {

using testing_support::FrontEndFixture;

// Each test starts the GameUI scene, acts on it through named buttons or queued keys, and lets
// simulated time pass before reading the result, because input takes effect only while the game is
// being stepped.
class RetentionPopupsTest : public FrontEndFixture {
protected:
    // The press and the release are queued a step apart, so the game sees a key going down in one
    // frame and up in the next. The step after the release means the caller reads a state in which
    // the whole key stroke has been handled.
    void Key(const std::string& key) {
        auto* input = eng().GetModule<engine::Input>();
        input->QueueKey(key, true);
        game->Step();
        input->QueueKey(key, false);
        game->Step();
    }
    /// Opens a popup and lets it slide in.
    template <typename T> void Open(T* popup) {
        popup->Open();
        RunFor(0.5);
    }
    // Returns what ClickByName reported, taken before the wait. A true result therefore says that
    // the click was made, not that the button had its effect, and the tests check that separately.
    bool Click(const std::string& name) {
        const bool clicked = engine::ClickByName(eng(), name);
        RunFor(0.1); // the press and the release land on frames of their own
        return clicked;
    }
    // Reads the open popups from the game's state JSON rather than from the popup objects. The
    // JSON is const, so its operator[] requires the "popups" key to be there, even when no popup
    // is open.
    std::vector<std::string> Popups() {
        std::vector<std::string> names;
        const nlohmann::json state = game->StateJson();
        for (const auto& n : state["popups"]) {
            names.push_back(n.get<std::string>());
        }
        return names;
    }
    bool Showing(const std::string& popup) {
        const auto names = Popups();
        return std::find(names.begin(), names.end(), popup) != names.end();
    }
    std::vector<std::string> Links() { return eng().GetModule<engine::LinkOpener>()->opened(); }
    // Counts the stars by their own active flag. RatePage::instance must exist, so a GameUI scene
    // has to be running.
    int LitStars() {
        int lit = 0;
        for (const auto& star : RatePage::instance->FillStars) {
            lit += star->activeSelf() ? 1 : 0;
        }
        return lit;
    }
};

// The number of lit stars follows the highest choice, while the button offered follows the latest
// one. After Star5 and then Star2, five stars stay lit but the offer is the one for two stars.
// Four or five stars offer RateBtn, and one to three offer ThankYouBtn.
TEST_F(RetentionPopupsTest, StarsLightUpToTheChoiceAndNeverGoOutAndTheCountPicksTheOffer) {
    Start("GameUI");
    ASSERT_TRUE(Click("MenuRateButton"));
    RunFor(0.4);
    ASSERT_TRUE(Showing("RatePage"));
    EXPECT_EQ(LitStars(), 0);
    EXPECT_FALSE(Shown("RateBtn"));
    EXPECT_FALSE(Shown("ThankYouBtn"));
    ASSERT_TRUE(Click("Star5"));
    EXPECT_EQ(LitStars(), 5);
    EXPECT_TRUE(Shown("RateBtn"));
    // A lower second choice leaves the five lit and now offers the thanks.
    ASSERT_TRUE(Click("Star2"));
    EXPECT_EQ(LitStars(), 5);
    EXPECT_FALSE(Shown("RateBtn"));
    EXPECT_TRUE(Shown("ThankYouBtn"));

    const struct {
        int stars;
        const char* offer;
    } kCases[] = {{3, "ThankYouBtn"}, {4, "RateBtn"}, {1, "ThankYouBtn"}};
    // Each round opens the popup again without closing it, so opening has to clear the earlier
    // stars. Five are lit on entry and the first case expects exactly 3; after the case with 4,
    // the last expects exactly 1.
    for (const auto& c : kCases) {
        Open(RatePage::instance.get());
        ASSERT_TRUE(Click("Star" + std::to_string(c.stars))) << c.stars;
        EXPECT_EQ(LitStars(), c.stars);
        EXPECT_TRUE(Shown(c.offer)) << c.stars;
        EXPECT_FALSE(Shown(std::string(c.offer) == "RateBtn" ? "ThankYouBtn" : "RateBtn")) << c.stars;
    }
}

// Both buttons set IsRated and so remove the menu button, but only RateBtn opens a link. The
// preference outlives the game object, which lets the test restart the game and check what a new
// session reads.
TEST_F(RetentionPopupsTest, RatingOpensTheStorePageThanksDoNotAndEitherEndsTheOffer) {
    Start("GameUI");
    ASSERT_TRUE(Click("MenuRateButton"));
    RunFor(0.4);
    ASSERT_TRUE(Click("Star4"));
    ASSERT_TRUE(Click("RateBtn"));
    EXPECT_FALSE(Showing("RatePage"));
    EXPECT_EQ(prefs::GetString("IsRated"), "true");
    ASSERT_EQ(Links().size(), 1u);
    EXPECT_EQ(Links()[0], promo::StorePage());
    // A search from the end that may start only at position 0 finds the text only as a prefix, so
    // this checks how the link begins.
    EXPECT_EQ(Links()[0].rfind("https://", 0), 0u);
    EXPECT_FALSE(Shown("MenuRateButton")) << "the rating button goes once the player has rated";

    // Thanks instead: rated as well, but no store page.
    game.reset();
    Start("GameUI");
    RunFor(0.5);
    EXPECT_FALSE(Shown("MenuRateButton")) << "and stays gone after a restart";
    // The flag is put back before the restart, so that the next start offers the rating button
    // again and the thanks can be tried.
    prefs::SetString("IsRated", "false");
    game.reset();
    Start("GameUI");
    ASSERT_TRUE(Click("MenuRateButton"));
    RunFor(0.4);
    ASSERT_TRUE(Click("Star3"));
    ASSERT_TRUE(Click("ThankYouBtn"));
    EXPECT_EQ(prefs::GetString("IsRated"), "true");
    // The list is that of the game now running, so the store page opened in the first part does
    // not appear in it.
    EXPECT_TRUE(Links().empty());
    EXPECT_FALSE(Shown("MenuRateButton"));
}

// With SharePopDesign at 0 an Open call leaves the page closed, and at 1 the same call shows it.
// The share button then closes the page, records IsFBShared, and leaves one shared text and a
// toast behind.
TEST_F(RetentionPopupsTest, SharingCopiesTheStoreLinkAndSaysSoWhileTheSwitchIsOn) {
    Start("GameUI");
    AdManager::M_Ad_Configs.SharePopDesign = 0.0f;
    Open(SharePage::instance.get());
    EXPECT_FALSE(Showing("SharePage")) << "the share switch is off";
    AdManager::M_Ad_Configs.SharePopDesign = 1.0f;
    Open(SharePage::instance.get());
    ASSERT_TRUE(Showing("SharePage"));
    ASSERT_TRUE(Click("ShareBtn"));
    EXPECT_FALSE(Showing("SharePage"));
    EXPECT_EQ(prefs::GetString("IsFBShared"), "true");
    const std::string text = "All New Exciting Game\n" + promo::StorePage();
    // Comparing with a one-element array also proves that a single press shares once.
    EXPECT_EQ(game->StateJson()["shared"], nlohmann::json::array({text}));
    ASSERT_FALSE(AdManager::RecentToasts().empty());
    EXPECT_EQ(AdManager::RecentToasts().back(), "Link copied");
}

// ScocialBtnType holds the turn of the service shown last. From 0 the turn passes 1 and stops at 2
// for YouTube, the next opening passes 3 and stops at 4 for Instagram, and the one after wraps
// round past 1 to 2 again.
TEST_F(RetentionPopupsTest, TheFollowButtonsRotateOverTheServicesNotYetFollowed) {
    // Uses activeInHierarchy, so a button under a hidden parent does not count as shown. Names
    // come back in the order of the list here, whatever the turn is.
    const auto shownButtons = [] {
        std::vector<std::string> shown;
        SocialBtnsController* c = SocialBtnsController::instance.get();
        for (const auto* b : {&c->FacebookBtn, &c->YoutubeBtn, &c->TwitterBtn, &c->InstagramBtn}) {
            if ((*b)->activeInHierarchy()) {
                shown.push_back((*b)->name);
            }
        }
        return shown;
    };
    // The preferences are set through the callback given to Start, since the buttons are checked
    // straight after it and the first showing must already work from them.
    Start("GameUI", [] {
        prefs::SetString("FacebookUsed", "true");
        prefs::SetString("TwitterUsed", "true");
        prefs::SetInt("ScocialBtnType", 0);
    });
    EXPECT_EQ(shownButtons(), std::vector<std::string>{"YoutubeBtn"});
    EXPECT_EQ(prefs::GetInt("ScocialBtnType"), 2);
    SocialBtnsController::instance->Close();
    SocialBtnsController::instance->Open();
    EXPECT_EQ(shownButtons(), std::vector<std::string>{"InstagramBtn"});
    EXPECT_EQ(prefs::GetInt("ScocialBtnType"), 4);
    // Past the last service the turn wraps round and skips the two followed.
    SocialBtnsController::instance->Open();
    EXPECT_EQ(shownButtons(), std::vector<std::string>{"YoutubeBtn"});
    EXPECT_EQ(prefs::GetInt("ScocialBtnType"), 2);

    // Following opens the page, marks it used, pays two seconds later and offers the next.
    const int before = prefs::GetInt("totalCoins");
    ASSERT_TRUE(Click("YoutubeBtn"));
    EXPECT_EQ(Links(), std::vector<std::string>{promo::SocialPage(promo::Social::Youtube)});
    EXPECT_EQ(prefs::GetString("YoutubeUsed"), "true");
    EXPECT_EQ(shownButtons(), std::vector<std::string>{"InstagramBtn"});
    // Click has let only 0.1 s pass, so the reward must still be outstanding here. The 2.1 s that
    // follow bring the total to 2.2 s, just past the two-second delay.
    EXPECT_EQ(prefs::GetInt("totalCoins"), before);
    RunFor(2.1);
    EXPECT_EQ(prefs::GetInt("totalCoins"), before + SocialBtnsController::instance->YoutubeRewardCoins);

    ASSERT_TRUE(Click("InstagramBtn"));
    EXPECT_TRUE(shownButtons().empty()) << "all four followed: nothing is offered any more";
    EXPECT_FALSE(Showing("SocialBtnsController"));
    // Opening again with every service used must not wrap round to one already followed.
    SocialBtnsController::instance->Open();
    EXPECT_TRUE(shownButtons().empty());
}

// Opening the exit popup sets the time scale to 0, and closing it brings back the value found on
// opening rather than a fixed 1. The key that opens the popup also closes it.
TEST_F(RetentionPopupsTest, TheBackKeyOnTheMainMenuAsksBeforeQuittingAndLeavesTimeAsItFoundIt) {
    Start("GameUI");
    RunFor(0.5);
    Key("escape");
    EXPECT_TRUE(Showing("ExitPopUp"));
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    Key("escape");
    EXPECT_FALSE(Showing("ExitPopUp"));
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);

    // Opened while the game was already frozen, it leaves the game frozen.
    engine::Time::setTimeScale(0.0f);
    Key("escape");
    EXPECT_TRUE(Showing("ExitPopUp"));
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    // The No button must restore the frozen 0 as well, since it is a second way out besides the
    // key.
    ASSERT_TRUE(Click("NoBtn"));
    EXPECT_FALSE(Showing("ExitPopUp"));
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    engine::Time::setTimeScale(1.0f);

    // Yes ends the game as closing its window does.
    Key("escape");
    // Asking alone must not end the game; only the Yes button raises the request.
    EXPECT_FALSE(game->quitRequested());
    ASSERT_TRUE(Click("YesBtn"));
    EXPECT_TRUE(game->quitRequested());
}

TEST_F(RetentionPopupsTest, TheBackKeyOnAnotherPageGoesBackAPageWithoutAskingToQuit) {
    Start("GameUI");
    ASSERT_TRUE(Tap("MenuSettingsButton"));
    ASSERT_EQ(page(), 1);
    Key("escape");
    RunFor(0.5);
    EXPECT_EQ(page(), 0);
    EXPECT_FALSE(Showing("ExitPopUp"));
    // A time scale still at 1 shows that the exit popup did not open and freeze the game in
    // passing.
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(RetentionPopupsTest, TheExitPictureIsUsedOnlyOnceDownloaded) {
    Start("GameUI");
    Key("escape");
    EXPECT_TRUE(promo_popup::Shown(ExitPopUp::instance->PopUp_NoAd.get()));
    Key("escape");
    auto picture = std::make_shared<engine::WebImage>();
    picture->width = 4;
    // Four by two pixels of four bytes each make 32 bytes, all at 255.
    picture->height = 2;
    picture->rgba.assign(32, 255);
    AdManager::ExitAdTexture = picture;
    AdManager::M_Ad_Configs.ExitAdLinkTo = "https://example.org/other-game";
    // The picture arrived after the popup was built: the next opening shows it, at its own shape.
    Key("escape");
    EXPECT_FALSE(promo_popup::Shown(ExitPopUp::instance->PopUp_NoAd.get()));
    EXPECT_TRUE(promo_popup::Shown(ExitPopUp::instance->PopUp_Ad_Landscape.get()));
    EXPECT_EQ(ExitPopUp::instance->ExitAdImg_L->picture, picture);
    // For a 4 by 2 picture shown undistorted, a height of 280 goes with a width of 560.
    EXPECT_FLOAT_EQ(engine::UiRectOf(ExitPopUp::instance->ExitAdImg_L->gameObject()).height, 280.0f);
    ASSERT_TRUE(Click("ExitAdImg_L"));
    EXPECT_EQ(Links(), std::vector<std::string>{"https://example.org/other-game"});
    // The texture is a static of AdManager and outlives this game, so it is cleared for the tests
    // that follow.
    AdManager::ExitAdTexture.reset();
}

} // namespace
