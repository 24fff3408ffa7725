// Every object the run's controllers look up by name is really in each gameplay scene, and the
// builder's crash countdown ring, failed-popup title and free-coins button reach the
// controllers that drive them.

#include <string>
#include <vector>

#include "engine/ui/image.h"
#include "run/game_scene_fixture.h"
#include "state/scene_refs.h"

using testing_support::GameSceneFixture;

namespace {

class SceneReferencesTest : public GameSceneFixture {};

TEST_F(SceneReferencesTest, EveryGameplaySceneHasWhatItsControllersLookUp) {
    for (const char* scene : {"Game_levels", "FreeMode-Unlimited"}) {
        SCOPED_TRACE(scene);
        scene_refs::ClearMisses();
        StartScene(false, 1, scene);
        Step(5); // past every controller's Start and a few late updates

        EXPECT_EQ(scene_refs::Misses(), std::vector<std::string>{});

        engine::GameObject* ring = eng().Find("CountdownRing");
        ASSERT_NE(ring, nullptr);
        EXPECT_EQ(gpm().ResumeImage.get(), ring->GetComponent<engine::Image>());
        engine::GameObject* title = eng().Find("LF_Title");
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(gpm()._LF_Title.get(), title->GetComponent<engine::Text>());
        engine::GameObject* freeCoins = eng().Find("FreeCoins");
        ASSERT_NE(freeCoins, nullptr);
        EXPECT_EQ(LevelEnabler::mee()->dollerbutton.get(), freeCoins);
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

    // An object the scene may leave out is no miss when it is absent, but one that is there
    // without the component asked for still is.
    scene_refs::ClearMisses();
    EXPECT_EQ(scene_refs::FindOptional(eng(), "NoSuchObject"), nullptr);
    EXPECT_EQ(scene_refs::FindOptionalComponent<engine::Text>("NoSuchObject"), nullptr);
    EXPECT_NE(scene_refs::FindOptional(eng(), "LevelFailed"), nullptr);
    EXPECT_EQ(scene_refs::FindOptionalComponent<engine::Slider>("LevelFailed"), nullptr);
    EXPECT_EQ(scene_refs::Misses(), (std::vector<std::string>{"LevelFailed (no such component)"}));
}

TEST_F(SceneReferencesTest, AnInactiveObjectResolvesButAnActiveOneOfTheSameNameComesFirst) {
    StartScene();
    scene_refs::ClearMisses();
    engine::GameObject* parked = eng().CreateObject("Twin");
    parked->SetActive(false);
    EXPECT_EQ(scene_refs::Find(eng(), "Twin"), parked);
    EXPECT_EQ(scene_refs::FindOptional(eng(), "Twin"), parked);
    engine::GameObject* live = eng().CreateObject("Twin");
    EXPECT_EQ(scene_refs::Find(eng(), "Twin"), live);
    EXPECT_EQ(scene_refs::FindOptional(eng(), "Twin"), live);
    // Once destroyed an object is gone for lookups, switched off or not.
    eng().Destroy(live);
    eng().Destroy(parked);
    Step();
    EXPECT_EQ(scene_refs::Find(eng(), "Twin"), nullptr);
    EXPECT_EQ(scene_refs::Misses(), (std::vector<std::string>{"Twin"}));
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
