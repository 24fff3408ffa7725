/*
 * Checks that one reset call returns the game's static state to its process-start values, while
 * leaving the game manager's listeners subscribed. The first test moves a long list of statics
 * away from their starting values, calls the reset and compares them one by one. Neither test uses
 * the engine fixture, whose constructor calls the same reset. A static added to the reset needs
 * both a changed value before the call and an expectation after it, since a value that never moved
 * would pass without being reset.
 */
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "ads/ad_manager.h"
#include "engine/core/engine.h"
#include "engine/core/expect.h"
#include "engine/physics/collider.h"
#include "frontend/sound_controller.h"
#include "frontend/store_page_handler.h"
#include "run/game_play_manager.h"
#include "run/level_enabler.h"
#include "state/game_manager.h"
#include "state/game_random.h"
#include "state/game_states.h"
#include "state/global_variables.h"
#include "state/process_state.h"
#include "state/scene_refs.h"
#include "ui_kit/auto_scale.h"
#include "world/level_manager.h"
#include "world/pattern_manager.h"
#include "world/themes_manager.h"
#include "world/train_break_script.h"
#include "world/train_collision_handler.h"

namespace {

// Every static a game can leave changed, changed; one call, and each holds what a fresh process
// gives it (the values the game's state tables list as the process-start ones).
TEST(ProcessStateTest, OneCallPutsEveryGroupBackAsTheProcessStarted) {
    // The engine is a local of the test, so the collider made from it outlives the reset and the
    // two static references point at a live object until then.
    engine::Engine engine;
    engine::GameObject* stop = engine.CreateObject("StopZone");
    auto* collider = stop->AddComponent<engine::BoxCollider>();

    GlobalVariables::mGameState = eGAME_STATE::LevelFailed;
    GlobalVariables::mInsSubState = e_INSTRUCTION_STATE::Horn;
    GlobalVariables::iCurrentLevel = 7;
    GlobalVariables::iMenuEnableIndex = 5;
    GlobalVariables::isMultiPlayerMode = true;
    GlobalVariables::sSceneToBeLoaded = "";
    GameManager::totalCoins = 900;
    GameManager::TRAINS = {"1", "1"};
    GameManager::pathIndex = 2;
    GameManager::multiplayerEntryFee = 2500;
    GameManager::isMusicPause = true;
    // Two switches are needed to move both fields: the first leaves previousState at MAIN_MENU,
    // and the second turns it into STORE_PAGE.
    GameStates::SetCurrentStateTO(GAME_STATE::STORE_PAGE);
    GameStates::SetCurrentStateTO(GAME_STATE::TRAIN_SELECTION);
    GameStates::RegisterStates(GAME_STATE::STORE_PAGE, [] {});
    GameRandom::sceneSeed = 4;
    // The generator is seeded apart from sceneSeed, so restoring the number alone would not bring
    // back the starting sequence.
    GameRandom::Seed(99);
    ScaleController::screenPixels = {800.0f, 600.0f};
    AdManager::ShowToast("Not Enough Coins");
    AdManager::RunActions(PageType::Menu, 1, 0);
    SoundController::goingSpeed = true;
    SoundController::crowdSnd = true;
    StorePageHandler::Random = 2;
    TrainBreakScript::waitForbreak = true;
    TrainCollisionHandler::finalStopCol = collider;
    TrainCollisionHandler::disabledCollider = collider;
    // This flag starts as true, so false is the changed value here, unlike the flags around it.
    levelManager::LevelMode = false;
    levelManager::stationsreached = 3;
    levelManager::NumofStations = 4;
    levelManager::preId = 6;
    PatternManager::currentPatternId = 2;
    PatternManager::nextPatternId = 3;
    PatternManager::previousPatternId = 1;
    ThemesPathHandler::forcedTheme = 3;
    GamePlayManager::normalDirectionDuration = 8;
    GamePlayManager::InPlayArea = true;
    LevelEnabler::TrainDirection = -1;
    LevelEnabler::ReverseDone = true;
    scene_refs::NoteMiss("Speedometer");
    engine::Expect(false, "game", "the level has no station board");
    // Makes sure the failed expectation was recorded; otherwise the check for an empty list at the
    // end would prove nothing.
    ASSERT_FALSE(engine::ExpectMisses().empty());

    ProcessState::ResetAll();

    EXPECT_EQ(GlobalVariables::mGameState, eGAME_STATE::InitialDelay);
    EXPECT_EQ(GlobalVariables::mInsSubState, e_INSTRUCTION_STATE::CameraFreeHandMode);
    EXPECT_EQ(GlobalVariables::iCurrentLevel, 1);
    EXPECT_EQ(GlobalVariables::iMenuEnableIndex, 0);
    EXPECT_FALSE(GlobalVariables::isMultiPlayerMode);
    EXPECT_EQ(GlobalVariables::sSceneToBeLoaded, "GameUI");
    EXPECT_EQ(GameManager::totalCoins, 0);
    EXPECT_TRUE(GameManager::TRAINS.empty());
    EXPECT_EQ(GameManager::pathIndex, 0);
    EXPECT_EQ(GameManager::multiplayerEntryFee, 0);
    EXPECT_FALSE(GameManager::isMusicPause);
    EXPECT_EQ(GameStates::currentState, GAME_STATE::MAIN_MENU);
    EXPECT_EQ(GameStates::previousState, GAME_STATE::MAIN_MENU);
    // Handlers have to go as well as the states, because a kept STORE_PAGE handler would block the
    // next registration for that page.
    EXPECT_TRUE(GameStates::States.empty())
        << "a fresh process has no handlers, so the first to register wins";
    EXPECT_EQ(GameRandom::sceneSeed, 12345u);
    std::mt19937 fresh(12345u);
    // Comparing the first draw with a new generator seeded with 12345 catches both a wrong seed
    // and a generator that has already been drawn from.
    EXPECT_EQ(GameRandom::Engine()(), fresh()) << "the generator draws as in a fresh process";
    EXPECT_EQ(ScaleController::screenPixels, glm::vec2(1280.0f, 720.0f));
    EXPECT_TRUE(AdManager::RecentToasts().empty());
    EXPECT_TRUE(AdManager::Reports().empty());
    EXPECT_EQ(AdManager::ReportCount(), 0);
    EXPECT_FALSE(SoundController::goingSpeed);
    EXPECT_FALSE(SoundController::crowdSnd);
    EXPECT_EQ(StorePageHandler::Random, 0);
    EXPECT_FALSE(TrainBreakScript::waitForbreak);
    EXPECT_FALSE(TrainCollisionHandler::finalStopCol);
    EXPECT_FALSE(TrainCollisionHandler::disabledCollider);
    EXPECT_TRUE(levelManager::LevelMode);
    EXPECT_EQ(levelManager::stationsreached, 0);
    EXPECT_EQ(levelManager::NumofStations, 0);
    EXPECT_EQ(levelManager::preId, 0);
    EXPECT_EQ(PatternManager::currentPatternId, 0);
    EXPECT_EQ(PatternManager::nextPatternId, 0);
    EXPECT_EQ(PatternManager::previousPatternId, 0);
    // The starting value is -1 and not 0, so clearing this field to zero would not count as a
    // reset. The same goes for the duration of 13 and the direction of 1 below.
    EXPECT_EQ(ThemesPathHandler::forcedTheme, -1);
    EXPECT_EQ(GamePlayManager::normalDirectionDuration, 13);
    EXPECT_FALSE(GamePlayManager::InPlayArea);
    EXPECT_EQ(LevelEnabler::TrainDirection, 1);
    EXPECT_FALSE(LevelEnabler::ReverseDone);
    EXPECT_TRUE(scene_refs::Misses().empty());
    EXPECT_TRUE(engine::ExpectMisses().empty());
}

// The pages' subscriptions to the game manager are made once when the scenes are registered;
// a reset that dropped them would leave every later game without its toasts.
TEST(ProcessStateTest, TheGameManagersListenersAreWiringAndStay) {
    int heard = 0;
    GameManager::listeners.trainsChanged.push_back([&heard] { ++heard; });
    // Counted after the new listener is added, so the check holds however many listeners were
    // there before.
    const size_t subscribed = GameManager::listeners.trainsChanged.size();
    ProcessState::ResetAll();
    ASSERT_EQ(GameManager::listeners.trainsChanged.size(), subscribed);
    // Calling the last entry shows that the subscription still works and that the list was not
    // merely kept at the same length.
    GameManager::listeners.trainsChanged.back()();
    EXPECT_EQ(heard, 1);
    // The listener refers to the local counter and the list outlives this test, so it must be
    // taken out before the counter goes away.
    GameManager::listeners.trainsChanged.pop_back();
}

} // namespace
