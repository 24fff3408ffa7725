/*
 * Checks how left and right choices in a race throw track switches. The fixture fills one switch
 * list for the player and one for the opponent; each test then arms a direction on the gameplay
 * manager, passes it in, and looks at which switches diverge. Each side has its own list and its
 * own index, so neither may move the other's switches, and an index must stop at the end of its
 * list.
 */
#include <gtest/gtest.h>

#include "run/game_play_manager.h"
#include "run/run_policy.h"
#include "state/global_variables.h"
#include "support/fixture.h"
#include "world/level_manager.h"
#include "world/themes_manager.h"
#include "world/track_change_handler.h"
#include "world/train_movement_script.h"

namespace {

class RaceBranchTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        levelManager::LevelMode = false;
        RunPolicy::Choose(*engine, RunKind::Race);
        gpm = engine->CreateObject("GamePlayManager")->AddComponent<GamePlayManager>();
        themes = engine->CreateObject("Themes")->AddComponent<ThemesManager>();
        // Two switches for the player against one for the opponent, so the lists run out after
        // different numbers of choices.
        for (int i = 0; i < 2; ++i) {
            themes->trackChangePlayer1.push_back(Switch("P" + std::to_string(i)));
        }
        themes->trackChangePlayer2.push_back(Switch("O0"));
    }
    // These flags are static and outlive the fixture's objects, so they are put back for later
    // tests in the same process.
    void TearDown() override {
        GlobalVariables::isMultiPlayerMode = false;
        levelManager::LevelMode = true;
    }

    TrackInfo Switch(const std::string& name) {
        engine::GameObject* sw = engine->CreateObject(name);
        engine::GameObject* entry = engine->CreateObject("Entry", &sw->transform());
        auto* handler = sw->AddComponent<TrackChangeHandler>();
        handler->_CurrentTrack = engine->CreateObject("Current", &sw->transform());
        handler->_NewTrack = engine->CreateObject("New", &sw->transform());
        TrackInfo info;
        info.trackChanger = handler;
        info.startCollider = entry;
        return info;
    }
    bool Thrown(const TrackInfo& info) { return info.trackChanger->IsDiverging(); }

    GamePlayManager* gpm = nullptr;
    ThemesManager* themes = nullptr;
};

TEST_F(RaceBranchTest, ThePlayersChoicesThrowItsSwitchesInOrderAndStopAtTheEnd) {
    // Three choices meet two switches: the index goes from 0 to 1 to 2, and the third choice finds
    // nothing to throw. The direction is armed again before each call.
    for (int i = 0; i < 3; ++i) {
        gpm->mDirectionToChange = eDIRECTION_TO_CHANGE::Left;
        gpm->CalculateDirectionChange(eDIRECTION_TO_CHANGE::Left, false);
    }
    EXPECT_TRUE(Thrown(themes->trackChangePlayer1[0]));
    EXPECT_TRUE(Thrown(themes->trackChangePlayer1[1]));
    EXPECT_FALSE(themes->trackChangePlayer1[0].startCollider->activeSelf())
        << "the entry goes with the throw";
    EXPECT_EQ(gpm->mi_DirectionChangeArrayVal, 2);
    EXPECT_EQ(gpm->mDirectionToChange, eDIRECTION_TO_CHANGE::Left)
        << "a used-up list leaves the branch armed";
    EXPECT_FALSE(Thrown(themes->trackChangePlayer2[0])) << "the player never throws the opponent's switches";
}

TEST_F(RaceBranchTest, TheOpponentThrowsOnlyWhenItIsComputerDrivenAndNeverPastItsList) {
    gpm->mDirectionToChange = eDIRECTION_TO_CHANGE::Right;
    gpm->ChangeAIDirection(eDIRECTION_TO_CHANGE::Right);
    EXPECT_FALSE(Thrown(themes->trackChangePlayer2[0])) << "no computer-driven opponent yet";

    engine::GameObject* opponent = engine->CreateObject("Opponent");
    // The opponent counts as computer-driven here once the themes manager holds a train whose
    // movement script is marked as the opponent.
    opponent->AddComponent<TrainMovementScript>()->isOpponent = true;
    themes->opponentTrain = opponent;
    // Two choices meet one switch, so the index goes from 0 to 1 and stays there.
    for (int i = 0; i < 2; ++i) {
        gpm->mDirectionToChange = eDIRECTION_TO_CHANGE::Right;
        gpm->ChangeAIDirection(eDIRECTION_TO_CHANGE::Right);
    }
    EXPECT_TRUE(Thrown(themes->trackChangePlayer2[0]));
    EXPECT_EQ(gpm->mi_DirectionChangeArrayValAI, 1)
        << "the second choice finds no switch and changes nothing";
    EXPECT_FALSE(Thrown(themes->trackChangePlayer1[0]));
}

} // namespace
