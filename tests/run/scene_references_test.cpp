// Every object the run's controllers look up by name is really in each gameplay scene, and the
// builder's crash countdown ring, failed-popup title and free-coins button reach the
// controllers that drive them.

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/image.h"
#include "run/game_scene_fixture.h"
#include "state/scene_refs.h"

using testing_support::GameSceneFixture;

namespace {

class SceneReferencesTest : public GameSceneFixture {};

TEST_F(SceneReferencesTest, EveryGameplaySceneHasWhatItsControllersLookUp) {
    // Names the controllers ask for that the scene does not offer yet. Each one is a reference
    // the builder owes: when it adds the object, the test fails until the name leaves the list.
    const std::vector<std::string> always = {
        "CrashResetAlert",  // the "backing away" note shown while reversing after a crash
        "FreeCoins",        // the free-coins button the enabler hides for 30 s after use
        "TutorialComplete", // the tutorial's completion popup
    };
    std::vector<std::string> campaign = always;
    // The HUD stars are built inactive, and a lookup by name only sees active objects.
    campaign.insert(campaign.end(), {"Star1", "Star2", "Star3"});
    struct Scene {
        const char* name;
        std::vector<std::string> notBuiltYet;
    };
    for (const Scene& scene : {Scene{"Game_levels", campaign}, Scene{"FreeMode-Unlimited", always}}) {
        SCOPED_TRACE(scene.name);
        scene_refs::ClearMisses();
        StartScene(false, 1, scene.name);
        Step(5); // past every controller's Start and a few late updates

        std::vector<std::string> misses = scene_refs::Misses();
        std::sort(misses.begin(), misses.end());
        std::vector<std::string> expected = scene.notBuiltYet;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(misses, expected);

        engine::GameObject* ring = eng().Find("CountdownRing");
        ASSERT_NE(ring, nullptr);
        EXPECT_EQ(gpm().ResumeImage.get(), ring->GetComponent<engine::Image>());
        engine::GameObject* title = eng().Find("LF_Title");
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(gpm()._LF_Title.get(), title->GetComponent<engine::Text>());
        // The button the enabler holds is whatever the scene has under its name.
        EXPECT_EQ(LevelEnabler::mee()->dollerbutton.get(), eng().Find("FreeCoins"));
        game.reset();
    }
}

TEST_F(SceneReferencesTest, AMissingNameIsNotedOnceAndAFoundOneNever) {
    StartScene();
    scene_refs::ClearMisses();
    EXPECT_EQ(scene_refs::Find(eng(), "NoSuchObject"), nullptr);
    EXPECT_EQ(scene_refs::Find(eng(), "NoSuchObject"), nullptr);
    EXPECT_NE(scene_refs::Find(eng(), "LevelFailed"), nullptr);
    // An object that lacks the component asked for is a broken reference too.
    EXPECT_EQ(scene_refs::FindComponent<engine::Slider>("LevelFailed"), nullptr);
    EXPECT_EQ(scene_refs::Misses(),
              (std::vector<std::string>{"NoSuchObject", "LevelFailed (no such component)"}));
}

TEST_F(SceneReferencesTest, TheCrashCountdownEmptiesTheRingAndTimeOutTitlesTheFailedPopup) {
    StartScene();
    auto* ring = eng().Find("CountdownRing")->GetComponent<engine::Image>();
    ring->SetFillAmount(1.0f);
    gpm().OnLevelCrashed();
    RunFor(1.0);
    EXPECT_LT(ring->fillAmount, 1.0f);
    EXPECT_GT(ring->fillAmount, 0.0f);
    EXPECT_NEAR(ring->fillAmount, gpm().fillamount / 100.0f, 1e-6f);

    // Out of time instead of crashed: the failed popup says so.
    gpm().StopCountdown();
    GlobalVariables::mGameState = eGAME_STATE::GamePlay;
    gpm().mb_isTimeUp = true;
    gpm().OnLevelFailed();
    RunFor(1.0);
    EXPECT_TRUE(CanvasShown("LevelFailed"));
    EXPECT_EQ(TextOf("LF_Title"), "Time Out!");
}

} // namespace
