// The race trains' sensors: the opponent's switch decisions, its braking, and the race's end.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "engine/ui/text.h"
#include "race/race_content.h"
#include "race/race_scene_fixture.h"
#include "state/prefs.h"
#include "state/scene_refs.h"
#include "world/signals.h"
#include "world/themes_manager.h"
#include "world/track_change_handler.h"

namespace {

using testing_support::RaceSceneFixture;

// Starts a race with a fixed seed and hands volumes directly to the engine sensors, so the tests
// need not wait for a train to reach them.
class RaceSensors : public RaceSceneFixture {
protected:
    void SetUp() override {
        StartRace(5);
        ASSERT_TRUE(RunUntilRacing());
        opponent = EngineSensor(true);
        player = EngineSensor(false);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use both
        // sensors without checking them for null.
        ASSERT_TRUE(opponent && player);
    }
    /// Of `tries` switch entries met at skill `level`, how many the opponent threw.
    int ThrowsAtSkill(int level, int tries) {
        host().inteligenceLevel = level;
        engine::Collider* entry = ArmedSwitchEntry(true);
        ThemesManager* themes = ThemesManager::Instance();
        int thrown = 0;
        for (int i = 0; i < tries; ++i) {
            // The sensor leaves 1 here when it throws the switch, so clearing the value before
            // each try lets the sum count the throws.
            gpm().mi_DirectionChangeArrayValAI = 0;
            opponent->OnTriggerEnter(*entry);
            thrown += gpm().mi_DirectionChangeArrayValAI;
            // Puts the switch back, so that each try meets it undiverted. This relies on the armed
            // entry belonging to the first switch of the opponent's track.
            themes->trackChangePlayer2.front().trackChanger->OnResetChangeTrack();
        }
        return thrown;
    }
    TrainCollisionMultiPlayerHandler* opponent = nullptr;
    TrainCollisionMultiPlayerHandler* player = nullptr;
};

// Missing a quarter of 400 switches leaves about 300 thrown. The band of 260 to 340 allows for
// chance, being more than four standard deviations wide on either side. From skill 3 up all 400
// must be thrown.
TEST_F(RaceSensors, OpponentMissesAQuarterOfSwitchesAtLowSkillAndNoneAbove) {
    struct Case {
        int skill;
        int leastThrown, mostThrown; // of 400
    };
    const Case cases[] = {{1, 260, 340}, {2, 260, 340}, {3, 400, 400}, {4, 400, 400}};
    for (const Case& c : cases) {
        // Seeding each case by its skill makes the draws repeatable and independent of the cases
        // before it.
        GameRandom::Seed(static_cast<unsigned>(100 + c.skill));
        const int thrown = ThrowsAtSkill(c.skill, 400);
        EXPECT_GE(thrown, c.leastThrown) << "skill " << c.skill;
        EXPECT_LE(thrown, c.mostThrown) << "skill " << c.skill;
    }
    // The throw is the opponent's own switch, never the player's.
    for (const TrackInfo& sw : ThemesManager::Instance()->trackChangePlayer1) {
        EXPECT_FALSE(sw.trackChanger->IsDiverging());
    }
}

// Skill 4 is used because there a real entry is always thrown, so a switch left alone can only be
// due to the fake direction. The direction still reaches mDirectionToChange.
TEST_F(RaceSensors, AFakeDirectionIsShownButNeverActedOn) {
    engine::Collider* entry = ArmedSwitchEntry(true);
    auto* props = entry->gameObject().GetComponent<TriggerPropertiesForTrain>();
    props->mb_IsFakeDirectionAvalaiable = true;
    props->mFakeDirection = eDIRECTION_TO_CHANGE::Left;
    host().inteligenceLevel = 4;
    // Set to -1 as a marker: if the sensor made its draw, the value would be overwritten.
    opponent->chancesToFail = -1;
    gpm().mi_DirectionChangeArrayValAI = 0;
    opponent->OnTriggerEnter(*entry);
    EXPECT_EQ(gpm().mDirectionToChange, eDIRECTION_TO_CHANGE::Left);
    EXPECT_EQ(gpm().mi_DirectionChangeArrayValAI, 0);
    EXPECT_EQ(opponent->chancesToFail, -1) << "no draw is made for a fake direction";
    EXPECT_FALSE(ThemesManager::Instance()->trackChangePlayer2.front().trackChanger->IsDiverging());
}

// The brake comes on between 1.8 and 2.2 seconds after the station side is met, and is still on 25
// seconds later. Only the ApplySpeetoAI call releases it, restoring the throttle that belongs to
// the current skill level.
TEST_F(RaceSensors, OpponentStopsForGoodAfterAStationSideUntilReleased) {
    engine::Collider* side = Volume(true, eTRIGGER_STATE::LeftTrainStationTrigger);
    ASSERT_NE(side, nullptr);
    opponent->OnTriggerEnter(*side);
    RunFor(1.8);
    EXPECT_FALSE(gpm().mb_IsAIBreak) << "the opponent reacts 2 s later";
    RunFor(0.4);
    EXPECT_TRUE(gpm().mb_IsAIBreak);
    EXPECT_FLOAT_EQ(gpm().f_DiffInSpeed_AI, -1.0f);
    RunFor(25.0);
    auto* movement = eng().Find("AIPlayer")->GetComponent<TrainMovementScript>();
    EXPECT_TRUE(gpm().mb_IsAIBreak) << "nothing but a race signal lets it go";
    EXPECT_LT(movement->m_fTrainSpeed, 1.0f);
    opponent->ApplySpeetoAI();
    EXPECT_FALSE(gpm().mb_IsAIBreak);
    EXPECT_FLOAT_EQ(gpm().f_DiffInSpeed_AI, host().ThrottleFor(host().inteligenceLevel));
    // The position is noted right after the release, so the distance covered in the next ten
    // seconds proves that the train really moves again and not just that the flag was cleared.
    const float heldAt = movement->_EngineRigidBody->transform().position().z;
    RunFor(10.0);
    EXPECT_GT(movement->_EngineRigidBody->transform().position().z - heldAt, 3.0f);
}

// The entry switches itself off as soon as it is met, while the exit stays armed for as long as
// the signal is red. Checks 0.2 s before and 0.2 s after multiplayerSignalTime pin down the moment
// when it turns green and the exit is disarmed.
TEST_F(RaceSensors, ARaceSignalTurnsRedThenClearsAndDisarmsItsExit) {
    engine::Collider* entry = Volume(false, eTRIGGER_STATE::TrainSignalAlertMP);
    engine::Collider* exitVolume = Volume(false, eTRIGGER_STATE::TrainSignalAlertExitMP);
    auto* signal = entry->gameObject().GetComponent<TrainSignalHandler>();
    player->OnTriggerEnter(*entry);
    EXPECT_EQ(signal->mCurrentSignal, e_TRAIN_SIGNAL::Red);
    EXPECT_FALSE(entry->enabled());
    RunFor(signal->multiplayerSignalTime - 0.2);
    EXPECT_TRUE(exitVolume->enabled());
    RunFor(0.4);
    EXPECT_EQ(signal->mCurrentSignal, e_TRAIN_SIGNAL::Green);
    EXPECT_FALSE(exitVolume->enabled());
    EXPECT_FALSE(gpm().mb_IsAIBreak) << "the player's own signal never brakes the opponent";
}

// The field what also becomes the test's name, so it must be unique and free of spaces and
// punctuation.
struct Ending {
    const char* what;
    bool byOpponent;
    bool atFinish; // otherwise: running a red race signal
    const char* result;
};

class RaceEndings : public RaceSceneFixture, public ::testing::WithParamInterface<Ending> {};

// A train loses by running a red signal and wins by touching the finish first, so the opponent's
// red signal is a win for the player.
TEST_P(RaceEndings, DecideTheRaceOnceAndPayOnlyAWin) {
    const Ending& e = GetParam();
    StartRace(5);
    ASSERT_TRUE(RunUntilRacing());
    const int before = prefs::Get(keys::totalCoins);
    TrainCollisionMultiPlayerHandler* who = EngineSensor(e.byOpponent);
    // This train then runs a red signal too. In the two signal cases that would turn the result
    // round, and after PlayerFinishesFirst it would be a second win, which the coin check would
    // catch as a double prize.
    TrainCollisionMultiPlayerHandler* other = EngineSensor(!e.byOpponent);
    if (e.atFinish) {
        engine::Collision touch;
        // The same finish object serves for both trains; the sensor that is touched decides who
        // finished.
        touch.gameObject = eng().Find("RaceWin-0");
        who->OnCollisionEnter(touch);
    } else {
        who->OnTriggerEnter(*Volume(e.byOpponent, eTRIGGER_STATE::TrainSignalAlertExitMP));
        const auto& said = gpm().recentMessages();
        EXPECT_NE(std::find(said.begin(), said.end(), "Signal broke."), said.end());
    }
    // A later deciding event changes nothing.
    other->OnTriggerEnter(*Volume(!e.byOpponent, eTRIGGER_STATE::TrainSignalAlertExitMP));
    RunFor(1.0);
    ASSERT_NE(gpm().ResultName(), nullptr);
    EXPECT_STREQ(gpm().ResultName(), e.result);
    const bool won = std::string(e.result) == "LevelComplete";
    const int prize = RaceContent::Get().races.front().prize;
    // The fixture enters the race as if from the race page, with a fee of 0, so a win pays the
    // prize and a loss leaves the balance as it was.
    EXPECT_EQ(prefs::Get(keys::totalCoins), before + (won ? prize : 0));
    EXPECT_TRUE(CanvasShown(won ? "LevelComplete" : "LevelFailed"));
    // Rows a race never fills are not shown empty.
    for (const char* unfilled : won ? std::vector<const char*>{"LC_XPLabel", "_LC_Distance", "LC_Star3"}
                                    : std::vector<const char*>{"LF_Coins", "LF_DistanceLabel"}) {
        // The row has to exist and be inactive, so a renamed or removed row fails here instead of
        // passing as hidden.
        const engine::GameObject* row = scene_refs::FindOptional(eng(), unfilled);
        EXPECT_TRUE(row && !row->activeSelf()) << unfilled;
    }
    // The popup is the race's own, titled for the race.
    const engine::GameObject* title =
        scene_refs::FindOptional(eng(), won ? "LevelCompleteTitle" : "LevelFailedTitle");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetComponent<engine::Text>()->text, won ? "RACE WON" : "RACE LOST");
}

INSTANTIATE_TEST_SUITE_P(, RaceEndings,
                         ::testing::Values(Ending{"OpponentRunsRed", true, false, "LevelComplete"},
                                           Ending{"PlayerRunsRed", false, false, "LevelFailed"},
                                           Ending{"PlayerFinishesFirst", false, true, "LevelComplete"},
                                           Ending{"OpponentFinishesFirst", true, true, "LevelFailed"}),
                         [](const auto& param) { return std::string(param.param.what); });

} // namespace
