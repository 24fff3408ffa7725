// The kind of run a scene holds: the policy each gameplay scene is built with, what a scene
// without one runs as, and the way back to the menu every result popup takes.
#include <string>

#include <gtest/gtest.h>

#include "app/game.h"
#include "engine/core/engine.h"
#include "run/run_policy.h"
#include "state/global_variables.h"
#include "state/menu_page.h"
#include "support/fixture.h"

namespace {

using testing_support::EngineFixture;
using testing_support::TempDir;

// Starts each scene in full, with a fresh directory of its own so that no case sees another's
// saved data. The tutorial scene is expected to hold a campaign policy.
TEST(RunPolicyChoice, EachGameplaySceneIsBuiltWithThePolicyOfItsKind) {
    struct Case {
        const char* scene;
        RunKind kind;
    };
    const Case cases[] = {
        {"Game_levels", RunKind::Campaign},
        {"TutorialMode", RunKind::Campaign},
        {"FreeMode-Unlimited", RunKind::Endless},
        {"MultiPlayerMode", RunKind::Race},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        TempDir dir;
        auto game = testing_support::StartHeadlessScene(dir, c.scene);
        EXPECT_EQ(RunPolicy::Current().Kind(), c.kind);
        EXPECT_EQ(GlobalVariables::isMultiPlayerMode, c.kind == RunKind::Race)
            << "the menus learn the kind of the run they return from";
        EXPECT_EQ(game->engine().FindObjectsOfType<RunPolicy>().size(), 1u);
    }
}

class RunPolicyScene : public EngineFixture {};

// No frame runs between the two choices, so Current() has to return the new policy immediately.
// The number of policy objects is checked only after a frame, when the replaced one must be gone.
TEST_F(RunPolicyScene, ASceneWithoutOneRunsAsACampaignLevelAndAChoiceReplacesTheLastAtOnce) {
    EXPECT_EQ(RunPolicy::Current().Kind(), RunKind::Campaign);
    EXPECT_TRUE(RunPolicy::Current().ScoresPoints());
    RunPolicy::Choose(*engine, RunKind::Race);
    EXPECT_EQ(RunPolicy::Current().Kind(), RunKind::Race);
    RunPolicy::Choose(*engine, RunKind::Endless);
    EXPECT_EQ(RunPolicy::Current().Kind(), RunKind::Endless) << "in the same frame as the race it replaced";
    Run(1);
    EXPECT_EQ(engine->FindObjectsOfType<RunPolicy>(true).size(), 1u);
    EXPECT_EQ(RunPolicy::Current().Kind(), RunKind::Endless);
}

class ReturnToMenuTest : public EngineFixture {
protected:
    // Registers a scene whose builder only counts how often it is built. The counter is captured
    // by reference, so it must outlive every load of that scene.
    void Register(const std::string& name, int buildIndex, int& built) {
        engine->RegisterScene({name, buildIndex, [&built](engine::Engine&) {
                                   ++built;
                               }});
    }
};

TEST_F(ReturnToMenuTest, OpensTheMenuOnThePageNamedOrRestartsABuildWithoutTheMenu) {
    for (bool withMenu : {true, false}) {
        SCOPED_TRACE(withMenu ? "with the menu scene" : "without it");
        // The old engine is destroyed before the new one is made; assigning the new one directly
        // would have both alive for a moment.
        engine.reset();
        engine = std::make_unique<engine::Engine>();
        int levelBuilt = 0;
        int menuBuilt = 0;
        Register("Level", 1, levelBuilt);
        if (withMenu) {
            Register("GameUI", 2, menuBuilt);
        }
        engine->LoadScene("Level");
        Run(1);
        ASSERT_EQ(levelBuilt, 1);
        // A starting value for the call to overwrite.
        GlobalVariables::iMenuEnableIndex = 9;

        ReturnToMenu(menu::Store);
        // The page is stored at once, before the scene changes, and also when there is no menu to
        // open.
        EXPECT_EQ(GlobalVariables::iMenuEnableIndex, menu::Store);
        // The load takes effect in this frame. Without the menu, the level's count goes from 1 to
        // 2.
        Run(1);
        EXPECT_EQ(engine->activeSceneName(), withMenu ? "GameUI" : "Level");
        EXPECT_EQ(menuBuilt, withMenu ? 1 : 0);
        EXPECT_EQ(levelBuilt, withMenu ? 1 : 2) << "a build without the menu starts the level again";
    }
}

} // namespace
