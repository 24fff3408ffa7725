// The maker's menu picture and promoted-game tile, and the reminder schedule.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ads/menu_ad_page.h"
#include "ads/other_game_controller.h"
#include "ads/promo_popup.h"
#include "ads/promo_services.h"
#include "app/menu_focus.h"
#include "engine/core/link_opener.h"
#include "engine/input/input.h"
#include "engine/render/render_module.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/web/web_client.h"
#include "engine_support/ui_spy.h"
#include "frontend/front_end_fixture.h"
#include "frontend/setting_page_handler.h"
#include "rewards/notification_handler.h"

namespace {

using testing_support::FrontEndFixture;

// A plain picture with four bytes to a pixel, so 200 by 100 takes 80000 bytes. The tests tell
// pictures apart by their size, not by their content.
std::shared_ptr<const engine::WebImage> Picture(int width, int height) {
    auto picture = std::make_shared<engine::WebImage>();
    picture->width = width;
    picture->height = height;
    picture->rgba.assign(static_cast<size_t>(width * height * 4), 200);
    return picture;
}

// Sets up promoted pictures and links in AdManager's static fields and looks at what the menu
// makes of them: what is drawn, which links open, and which events are sent.
class PromotionTest : public FrontEndFixture {
protected:
    void TearDown() override {
        // The game goes first, while the pictures it may show still exist. The static fields
        // outlive the game and would otherwise carry their pictures into the next test.
        game.reset();
        AdManager::MgImgList.clear();
        AdManager::MenuAdTexture.reset();
    }
    /// Taps the shown element of that name, as a script's click does (several popups have a
    /// "CloseBtn"; only the shown one is meant).
    bool TapShown(const std::string& name) {
        bool reachable = false;
        engine::GameObject* target = app::ShownElement(eng(), name, reachable);
        // An element that is hidden, covered or off the screen counts as not tappable, which lets
        // a test state that a button is not there yet.
        if (!target || !reachable || !app::DrawnOnScreen(*target)) {
            return false;
        }
        auto* input = eng().GetModule<engine::Input>();
        const glm::vec2 p = engine::UiRectOf(*target).Center();
        // Both touches carry the same finger id and the same point, so they make a tap and not a
        // drag. They are only queued here; the frames run below deliver them.
        input->QueueTouch(77, engine::TouchPhase::Began, p);
        input->QueueTouch(77, engine::TouchPhase::Ended, p);
        RunFor(0.2);
        return true;
    }
    /// Whether a frame of the game's UI, drawn now, shows `picture` as a texture of its size.
    bool DrawsPicture(const engine::WebImage& picture) {
        testing_support::UiSpy spy;
        engine::RenderModule(spy).Render(eng());
        for (const auto& upload : spy.uploads) {
            // The texture is recognised by its size alone, and the first upload of that size
            // decides. Pictures used with this check therefore need a size that no other texture
            // in the frame has.
            if (upload.width == picture.width && upload.height == picture.height) {
                return std::any_of(spy.images.begin(), spy.images.end(),
                                   [&](const auto& image) { return image.texture == upload.texture; });
            }
        }
        return false;
    }
    std::vector<std::string> Links() { return eng().GetModule<engine::LinkOpener>()->opened(); }
    OtherGameController* Tile() {
        // Inactive objects are included because the tile hides itself, and the tests still need to
        // reach it then.
        return eng().FindObjectOfType<OtherGameController>(/*includeInactive*/ true);
    }
    /// Shows the main menu again, as coming back from another page does.
    void ShowMenuAgain() {
        // Leaving for the settings page matters: the menu has to be hidden before it can be shown
        // anew and give the tile its next turn.
        ASSERT_TRUE(Tap("MenuSettingsButton"));
        UIHandler::Instance()->RequestToEnableObject(0);
        RunFor(0.5);
    }
    // The three lists belong together by index: picture, its address and the link it opens. A null
    // `second` stands for a picture whose download failed.
    void PromoteThree(std::shared_ptr<const engine::WebImage> second) {
        AdManager::M_Ad_Configs.MgImgLinkList = {"https://p.example/1.png", "https://p.example/2.png",
                                                 "https://p.example/3.png"};
        AdManager::M_Ad_Configs.MgLinkToList = {"https://p.example/game1", "https://p.example/game2",
                                                "https://p.example/game3"};
        AdManager::MgImgList = {Picture(200, 100), std::move(second), Picture(300, 100)};
    }
};

// Goes once round three games, with the stored index naming the one shown last: 2 wraps to 0, then
// 1 is passed over for want of a picture, then 2 is shown and tapped.
TEST_F(PromotionTest, TheTileShowsOneGameAtATimeAndPassesOverAMissingPicture) {
    Start("GameUI", [this] {
        // Written before the game starts, so the tile's first turn already follows from it.
        prefs::SetInt("LastShownMGIndex", 2);
        PromoteThree(nullptr);
    });
    RunFor(1.5);
    ASSERT_NE(Tile(), nullptr);
    EXPECT_TRUE(Shown("OtherGameController"));
    EXPECT_EQ(Tile()->OtherGameIndex, 0) << "after the last game the first comes round again";
    EXPECT_EQ(prefs::GetInt("LastShownMGIndex"), 0);
    EXPECT_TRUE(DrawsPicture(*AdManager::MgImgList[0])) << "the tile shows the downloaded picture";
    // A 200 by 100 picture is twice as wide as high, so 240 wide goes with a height of 120.
    EXPECT_FLOAT_EQ(engine::UiRectOf(Tile()->gameObject()).width, 240.0f) << "at its own aspect ratio";

    ShowMenuAgain();
    EXPECT_FALSE(Shown("OtherGameController")) << "the second game's picture did not arrive";
    EXPECT_EQ(prefs::GetInt("LastShownMGIndex"), 1) << "its turn passes all the same";

    // The tile hides itself, so it comes back only when the menu shows again.
    Tile()->gameObject().SetActive(true);
    RunFor(1.5);
    EXPECT_EQ(Tile()->OtherGameIndex, 2);
    ASSERT_TRUE(Tap("OtherGameController"));
    // Index 2 opens the third link, which shows that the skipped game did not shift pictures
    // against links.
    EXPECT_EQ(Links(), std::vector<std::string>{"https://p.example/game3"});
    EXPECT_FALSE(Shown("OtherGameController"));
}

TEST_F(PromotionTest, WithoutPicturesThereIsNoTile) {
    Start("GameUI");
    RunFor(1.0);
    EXPECT_FALSE(Shown("OtherGameController"));
    // Reading with -1 as the default tells a key that was not written from a stored index 0.
    EXPECT_EQ(prefs::GetInt("LastShownMGIndex", -1), -1) << "no turn is used while nothing is promoted";
}

TEST_F(PromotionTest, TheMenuPictureComesAfterItsDelayClosesLateAndATapOpensItsLink) {
    Start("GameUI", [] {
        AdManager::MenuAdTexture = Picture(160, 90);
        AdManager::M_Ad_Configs.MenuAdLinkTo = "https://p.example/featured";
    });
    MenuAdPage* ad = MenuAdPage::instance.get();
    ASSERT_NE(ad, nullptr);
    // The main menu's report to the hub opens it, with a picture downloaded.
    RunFor(0.5);
    EXPECT_FALSE(ad->IsShown()) << "the picture waits for the menu delay";
    // 0.5 and 0.7 make 1.2 seconds, past the menu delay.
    RunFor(0.7);
    ASSERT_TRUE(ad->IsShown());
    // The whole list is compared, so an event too many or sent twice fails as well.
    EXPECT_EQ(promo::SentEvents(), std::vector<std::string>{"MenuAd_Open"});
    EXPECT_TRUE(DrawsPicture(*AdManager::MenuAdTexture));
    EXPECT_FALSE(TapShown("CloseBtn")) << "no way to close it for the first seconds";
    RunFor(3.0);

    // Taken just before the tap, so the one extra report below can be put down to the picture
    // closing.
    const long long reportsBefore = AdManager::ReportCount();
    ASSERT_TRUE(TapShown("MenuAdImg"));
    EXPECT_FALSE(ad->IsShown());
    EXPECT_EQ(Links(), std::vector<std::string>{"https://p.example/featured"});
    EXPECT_EQ(promo::SentEvents(),
              (std::vector<std::string>{"MenuAd_Open", "MenuAd_ForceClose", "MenuAd_Clicks"}));
    EXPECT_EQ(AdManager::ReportCount(), reportsBefore + 1) << "the menu goes on with its own checks";
    EXPECT_EQ(AdManager::Reports().back(), "Menu 1 0");
}

TEST_F(PromotionTest, TheMenuPictureClosedByItsButtonSaysSo) {
    // Much wider than the layout's box: it must still fit on the screen, at its own shape.
    Start("GameUI", [] { AdManager::MenuAdTexture = Picture(240, 100); });
    RunFor(4.5);
    ASSERT_TRUE(MenuAdPage::instance->IsShown());
    const engine::Rect shown = engine::UiRectOf(MenuAdPage::instance->MenuAdImg->gameObject());
    // At the layout's height of 560 a 240 by 100 picture would be 560 * 2.4 = 1344 wide. The limit
    // is 1280 * 0.95 = 1216, so it has to shrink in both directions to keep its shape.
    EXPECT_LE(shown.width, 1280.0f * 0.95f);
    EXPECT_GE(shown.x, 0.0f);
    EXPECT_NEAR(shown.width / shown.height, 2.4f, 0.01f);
    // The next picture is fitted from the layout's box, not from the shrunk one.
    auto* image = MenuAdPage::instance->MenuAdImg.get();
    const float laidOutHeight = 560.0f;
    promo_popup::ShowPicture(image, Picture(160, 90), false);
    // A 160 by 90 picture at height 560 is about 996 wide and fits, so the full height must come
    // back after the shrunk picture.
    EXPECT_FLOAT_EQ(image->gameObject().GetComponent<engine::RectTransform>()->sizeDelta.y, laidOutHeight);
    ASSERT_TRUE(TapShown("CloseBtn"));
    EXPECT_FALSE(MenuAdPage::instance->IsShown());
    // The button sends a plain close, without the forced close and click events that a tap on the
    // picture sends.
    EXPECT_EQ(promo::SentEvents(), (std::vector<std::string>{"MenuAd_Open", "MenuAd_Close"}));
    EXPECT_TRUE(Links().empty());
}

TEST_F(PromotionTest, RemindersAreRebuiltAtEveryStartOneADayForTwoWeeksAndTheSwitchCancelsThem) {
    const auto reminders = [this] {
        std::vector<int> hours;
        // The state is kept in a local because the loop below refers into it; looping over a
        // temporary's element would leave a dangling reference.
        const nlohmann::json state = game->StateJson();
        for (const auto& r : state["reminders"]) {
            hours.push_back(r["hours"].get<int>());
            EXPECT_FALSE(r["text"].get<std::string>().empty());
        }
        return hours;
    };
    std::vector<int> expected;
    for (int day = 1; day <= 14; ++day) {
        // Hours from the start: 24, 48 and so on up to 336 on day 14.
        expected.push_back(24 * day);
    }
    Start("GameUI");
    EXPECT_EQ(reminders(), expected);
    // The settings store holds the schedule apart from the game's own state, so both places are
    // checked, here and after the switch.
    const auto all = engine::SettingsStore::Current().Notifications().All();
    ASSERT_EQ(all.size(), 14u);
    EXPECT_EQ(all[0].title, "Steelrail");
    EXPECT_EQ(all[0].body, " " + NotificationHandler::ContentTexts()[0]);

    // Destroys the game but not what it stored, which is how a restart is played out here.
    game.reset();
    Start("GameUI");
    EXPECT_EQ(reminders(), expected) << "a second start rebuilds the schedule instead of adding to it";

    // The settings page's switch cancels them at once, and they stay off across a restart.
    ASSERT_TRUE(Tap("MenuSettingsButton"));
    ASSERT_TRUE(Tap("BTN_REMINDERS"));
    EXPECT_TRUE(reminders().empty());
    EXPECT_TRUE(engine::SettingsStore::Current().Notifications().All().empty());
    EXPECT_EQ(eng().Find("TXT_REMINDERS_NOTE")->GetComponent<engine::Text>()->text,
              SettingPageHandler::kRemindersUndeliverable);
    game.reset();
    Start("GameUI");
    EXPECT_TRUE(reminders().empty());
    ASSERT_TRUE(Tap("MenuSettingsButton"));
    ASSERT_TRUE(Tap("BTN_REMINDERS"));
    // Switching the reminders on again rebuilds the full two weeks at once, without another start.
    EXPECT_EQ(reminders(), expected);
}

} // namespace
