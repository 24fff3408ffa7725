// The menu scene's page switcher, the store page and the 3D backdrop behind the main menu.

#include <glm/glm.hpp>

#include "ads/ad_manager.h"
#include "engine/core/transform.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "frontend/front_end_fixture.h"
#include "frontend/menu_page_camera.h"
#include "frontend/menu_train_movement.h"
#include "frontend/store_page_handler.h"
#include "frontend/train_selection_handler.h"
#include "rewards/rate_page.h"
#include "world/train_factory.h"

namespace {

using testing_support::FrontEndFixture;

class MenuPagesTest : public FrontEndFixture {
protected:
    // Goes through all objects by name, because the tests also need the camera while another page
    // has switched it off. Gives null when the scene has none.
    engine::GameObject* Camera() {
        for (engine::GameObject* o : eng().AllObjects()) {
            if (o->name == "Main Camera") {
                return o;
            }
        }
        return nullptr;
    }
};

TEST_F(MenuPagesTest, ThePageSwitchShowsOnePageAndTheBackdropThatGoesWithIt) {
    Start("GameUI");
    UIHandler& pages = *UIHandler::Instance();
    ASSERT_EQ(pages._UIObject.size(), 7u);
    // Each page from 0 to 6 comes up, with the main menu twice so that the backdrop has to come
    // back as well as go. No page has the ID 9: every page is then off and the plain background
    // stays on.
    for (int id : {3, 0, 6, 1, 0, 5, 2, 4, 9}) {
        SCOPED_TRACE(id);
        const int before = pages.currentPage;
        pages.RequestToEnableObject(id);
        EXPECT_EQ(pages.previousPage, before);
        for (const UIObject& p : pages._UIObject) {
            EXPECT_EQ(p._object->activeSelf(), p.ID == id) << p.objectName;
        }
        EXPECT_EQ(Camera()->activeSelf(), id == 0) << "the 3D backdrop is the main menu's";
        EXPECT_EQ(pages.bgUI->activeSelf(), id != 0);
    }
}

TEST_F(MenuPagesTest, MainMenuButtonsOpenTheirPagesAndTheStoreGoesHomeOrBack) {
    // The balance is saved before the scene starts, so the store has it to show later on.
    Start("GameUI", [] { prefs::SetInt(keys::totalCoins, 1234); });
    const struct {
        const char* button;
        int page;
    } cases[] = {{"MenuSettingsButton", 1}, {"MenuStoreButton", 2}, {"MenuGiftButton", 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // Each button sits on the main menu, so the menu is brought back before the next one is
        // tapped.
        UIHandler::Instance()->RequestToEnableObject(0);
        ASSERT_TRUE(Tap(c.button));
        EXPECT_EQ(page(), c.page);
    }
    // The rate button opens the rating popup over the main menu.
    UIHandler::Instance()->RequestToEnableObject(0);
    ASSERT_TRUE(Tap("MenuRateButton"));
    EXPECT_EQ(page(), 0);
    ASSERT_NE(RatePage::instance.get(), nullptr);
    EXPECT_TRUE(RatePage::instance->IsShown());
    // Closed so the popup does not stay over the buttons tapped next.
    RatePage::instance->Close();
    // A button whose service this computer has not got says so.
    for (const char* button : {"MenuMoreGamesButton", "MenuSignInButton", "MenuLeaderboardButton"}) {
        SCOPED_TRACE(button);
        // Cleared for each button, or the toast of the one before would count as this one's
        // answer.
        AdManager::ClearToasts();
        ASSERT_TRUE(Tap(button));
        EXPECT_EQ(page(), 0);
        ASSERT_FALSE(AdManager::RecentToasts().empty()) << "the press is answered";
    }

    // The achievements are the game's own: their list opens over the menu, and BACK closes it.
    ASSERT_TRUE(Tap("MenuAchievementButton"));
    // The list is its own canvas over the menu and not one of the switched pages, so its canvas is
    // checked for being enabled while the page number stays 0.
    const auto* list = eng().Find("AchievementsPage")->GetComponent<engine::Canvas>();
    EXPECT_TRUE(list->enabled());
    ASSERT_TRUE(Tap("AchievementsBack"));
    EXPECT_FALSE(list->enabled());
    EXPECT_EQ(page(), 0);

    UIHandler::Instance()->RequestToEnableObject(3);
    ASSERT_TRUE(Tap("BTN_STORE"));
    ASSERT_EQ(page(), 2);
    auto* coins = eng().Find("TEX_COINS")->GetComponent<engine::Text>();
    EXPECT_EQ(coins->text, "1234");
    ASSERT_TRUE(Tap("BTN_BACK"));
    EXPECT_EQ(page(), 3) << "back returns to the page shown before the store";
    // Changed while page 3 is showing, so the text can only become 99 if opening the store reads
    // the balance again.
    prefs::SetInt(keys::totalCoins, 99);
    ASSERT_TRUE(Tap("BTN_STORE"));
    EXPECT_EQ(coins->text, "99") << "the balance is read each time the store shows";
    ASSERT_TRUE(Tap("BTN_HOME"));
    EXPECT_EQ(page(), 0);
}

// What coins buy: each train's card shows its name, its price and whether it is owned, and for a
// locked one what is still to do.
TEST_F(MenuPagesTest, TheStoreListsEveryTrainWithItsPriceAndWhatItTakes) {
    const std::vector<TrainModel>& trains = TrainFactory::Models();
    ASSERT_GE(trains.size(), 3u);
    // Train 2 needs more than one video, so that watching all but one leaves a count that has
    // started but not finished, and the singular wording can be checked.
    ASSERT_GT(trains[2].videos, 1);
    Start("GameUI", [&] {
        // One flag for each train, parted by #, with the first two owned. Train 3 has all its
        // videos watched but no flag, which must read as still to be bought. Train 4 has neither,
        // so its full number of videos is shown.
        prefs::SetString(keys::TRAINS, "1#1#0#0#0#0#0#0#0#0#0#0#0#0#0");
        prefs::SetInt(keys::WatchVideo(2), trains[2].videos - 1);
        prefs::SetInt(keys::WatchVideo(3), trains[3].videos);
        GlobalVariables::iMenuEnableIndex = menu::Store;
    });
    game->Step();
    const auto text = [&](const std::string& name) {
        // A missing label turns into a text that fails the comparison instead of a null pointer
        // being followed.
        const engine::GameObject* o = eng().Find(name);
        return o ? o->GetComponent<engine::Text>()->text : std::string("(missing)");
    };
    for (size_t i = 0; i < trains.size(); ++i) {
        const std::string card = StorePageHandler::CardName(static_cast<int>(i));
        EXPECT_EQ(text(card + "Name"), trains[i].name);
        if (trains[i].price > 0) {
            EXPECT_EQ(text(card + "Price"), std::to_string(trains[i].price));
        }
    }
    EXPECT_EQ(text("StoreTrain0Status"), "Owned");
    EXPECT_EQ(text("StoreTrain1Status"), "Owned");
    EXPECT_EQ(text("StoreTrain2Status"), "1 video to unlock");
    EXPECT_EQ(text("StoreTrain3Status"), "Locked: buy to own");
    EXPECT_EQ(text("StoreTrain4Status"), std::to_string(trains[4].videos) + " videos to unlock");
}

TEST_F(MenuPagesTest, StoreDecorationsTakeTurnsFromOneVisitToTheNext) {
    int shown[3] = {-1, -1, -1};
    for (int visit = 0; visit < 3; ++visit) {
        Start("GameUI", [] { GlobalVariables::iMenuEnableIndex = 2; });
        game->Step();
        int on = -1;
        for (int i = 0; i < 3; ++i) {
            if (Shown("StoreDeco" + std::to_string(i))) {
                // If a second decoration is showing, the index found first is no longer -1 and
                // this fails.
                EXPECT_EQ(on, -1) << "one decoration at a time";
                on = i;
            }
        }
        shown[visit] = on;
        game.reset();
        // Set after the first visit only. The first Start resets the turn, and the later ones
        // carry StorePageHandler::Random over the process reset, which gives 0, 1, 2.
        nextVisitOfSameProcess = true;
    }
    EXPECT_EQ(shown[0], 0);
    EXPECT_EQ(shown[1], 1);
    EXPECT_EQ(shown[2], 2);
}

TEST_F(MenuPagesTest, TheCameraFliesInThenHoldsThePoseItIsToldAndSetsTheTrainRolling) {
    Start("GameUI");
    engine::GameObject* camera = Camera();
    auto* fly = camera->GetComponent<MenuPageCamera>();
    auto* train = fly->_scr.get();
    // Both poses are copied before anything moves, so later distances are measured against fixed
    // points.
    const glm::vec3 rest = fly->_MenuposTransform->transform().position();
    const glm::vec3 alternative = fly->_SettingsTransform->transform().position();
    RunFor(1.0);
    // Asked for in the middle of the fly-in. The request is kept and not dropped: once the fly-in
    // ends, the camera is found at this pose.
    fly->ChangeCamera(1);
    RunFor(1.0);
    EXPECT_FALSE(fly->isStartMovement);
    EXPECT_FALSE(train->enabled()) << "the train waits for the fly-in";
    EXPECT_GT(glm::distance(camera->transform().position(), alternative), 5.0f)
        << "a pose change during the fly-in shows nothing yet";
    RunFor(1.7); // 3.5 s since the scene opened
    EXPECT_TRUE(fly->isStartMovement);
    EXPECT_TRUE(train->enabled());
    EXPECT_LT(glm::distance(camera->transform().position(), alternative), 0.01f);
    fly->ChangeCamera(7); // no such pose: nothing changes
    // The unknown pose before it must not stop a valid one from working; a single step is enough
    // to take the camera back to the menu pose.
    fly->ChangeCamera(0);
    game->Step();
    EXPECT_LT(glm::distance(camera->transform().position(), rest), 0.01f);

    // The train rolls on its wheels' torque and settles below its speed measure's limit.
    auto* engineBody = train->_WheelRigidBodys.front().get();
    RunFor(20.0);
    const glm::vec3 v = engineBody->velocity();
    // Shows the train really moves, since a train standing still would also pass the limit below.
    EXPECT_GT(glm::length(v), 1.0f);
    // The 2 allows the measure to overshoot the limit a little, as the speed comes from physics.
    EXPECT_LE(train->m_fTrainSpeed, train->currentMaxSpeed + 2.0f);
}

TEST(MenuTrainMovementTest, SpeedMeasureIsTheTruncatedSquaredSpeedOverFive) {
    const struct {
        float speed;
        int measure;
    } cases[] = {{3.0f, 1}, {2.2f, 0}, {0.0f, 0}, {5.0f, 5}, {10.0f, 20}};
    // The function takes the speed already squared. For 3.0 that is 9, and 9 / 5 is 1.8, cut to 1.
    // For 2.2 it is 4.84, which gives 0.968 and so 0, where rounding would give 1.
    for (const auto& c : cases) {
        EXPECT_EQ(MenuTrainMovement::SpeedMeasure(c.speed * c.speed), c.measure) << c.speed;
    }
}

} // namespace
