// What the engine's sensor does with the volumes along the line: switches, speed boards, horn
// zones, level crossings, station zones and tutorial volumes.

#include "engine/core/clock.h"
#include "engine/core/expect.h"
#include "engine/render/mesh_renderer.h"
#include "run/instruction_trigger_script.h"
#include "run/run_policy.h"
#include "world/track_change_handler.h"
#include "world/track_changer_indicator.h"
#include "world/train_world_fixture.h"

using testing_support::TrainWorldFixture;

namespace {

// Each test builds a volume by hand and passes its collider straight to the engine handler's
// OnTriggerEnter or OnTriggerExit, so no body has to move through the scene. The result is then
// read from whatever the handler changed: the controller, the movement script, the switch or the
// volume itself. Frames are run only where a component has to start or a tween or timer has to
// advance, so fields read at start must be set before the next Run. Some of the state involved is
// static, such as the game state, the train direction and the time scale, and is shared with
// everything else in the process.
class TriggersTest : public TrainWorldFixture {
protected:
    /// A switch object with its two rail groups and, as child 0, the entry volume.
    struct Switch {
        engine::GameObject* object;
        TrackChangeHandler* handler;
        TriggerPropertiesForTrain* entry;
        engine::Collider* throughRail;
        engine::Collider* divergingRail;
    };
    // Without a new track the Diverging group and its rail are still built and returned, but the
    // handler's _NewTrack stays unset. That gives a switch with a missing group while every
    // pointer in the struct remains usable.
    Switch MakeSwitch(eDIRECTION_TO_CHANGE direction, bool withNewTrack = true) {
        Switch s{};
        s.object = engine->CreateObject("Switch");
        // Created before the two rail groups so that it becomes child 0; moving it below them
        // would change the child order.
        s.entry = Volume("SwitchEntry", eTRIGGER_STATE::DirectionChangeEnable, &s.object->transform());
        s.entry->mDirection = direction;
        engine::GameObject* through = engine->CreateObject("Through", &s.object->transform());
        engine::GameObject* diverging = engine->CreateObject("Diverging", &s.object->transform());
        s.throughRail =
            engine->CreateObject("Rail", &through->transform())->AddComponent<engine::BoxCollider>();
        s.divergingRail =
            engine->CreateObject("Rail", &diverging->transform())->AddComponent<engine::BoxCollider>();
        s.handler = s.object->AddComponent<TrackChangeHandler>();
        s.handler->_CurrentTrack = through;
        if (withNewTrack) {
            s.handler->_NewTrack = diverging;
        }
        // Both groups are assigned before this frame because the handler resets itself when it
        // starts. A complete switch therefore comes back with its through rail on and its
        // diverging rail off.
        Run(1);
        return s;
    }
};

TEST_F(TriggersTest, SwitchZoneArmsItsBranchOrItsFakeOneAndOnlyThatChoiceThrowsIt) {
    struct Case {
        const char* what;
        eDIRECTION_TO_CHANGE shown;
        bool fake;
        eDIRECTION_TO_CHANGE fakeDirection;
        // The opposite of the armed direction. In the third case that is the direction the arrows
        // show, so following the arrow must not throw the switch.
        eDIRECTION_TO_CHANGE wrongChoice;
    };
    const Case cases[] = {
        {"plain left", eDIRECTION_TO_CHANGE::Left, false, eDIRECTION_TO_CHANGE::None,
         eDIRECTION_TO_CHANGE::Right},
        {"plain right", eDIRECTION_TO_CHANGE::Right, false, eDIRECTION_TO_CHANGE::None,
         eDIRECTION_TO_CHANGE::Left},
        {"shows left, wants right", eDIRECTION_TO_CHANGE::Left, true, eDIRECTION_TO_CHANGE::Right,
         eDIRECTION_TO_CHANGE::Left},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh switch for each case, since throwing one deactivates its entry volume.
        Switch s = MakeSwitch(c.shown);
        // Set after the switch has already started, so the handler has to read the fake branch
        // when the train enters, not cache it earlier.
        s.entry->mb_IsFakeDirectionAvalaiable = c.fake;
        s.entry->mFakeDirection = c.fakeDirection;
        ASSERT_TRUE(s.throughRail->enabled());
        ASSERT_FALSE(s.divergingRail->enabled());

        handler->OnTriggerEnter(ColliderOf(s.entry));
        // For the third case fake is true, so the armed direction is Right although Left is shown;
        // the plain cases arm what they show.
        const eDIRECTION_TO_CHANGE armed = c.fake ? c.fakeDirection : c.shown;
        EXPECT_EQ(gpm->mDirectionToChange, armed);
        EXPECT_EQ(gpm->PathChanger_obj.get(), s.object);

        // A wrong choice must also leave the zone armed: the next call throws the same switch
        // without the train entering again.
        gpm->CalculateDirectionChange(c.wrongChoice, false);
        EXPECT_FALSE(s.handler->IsDiverging());
        EXPECT_TRUE(s.throughRail->enabled());

        gpm->CalculateDirectionChange(armed, false);
        EXPECT_TRUE(s.handler->IsDiverging());
        EXPECT_FALSE(s.throughRail->enabled());
        EXPECT_TRUE(s.divergingRail->enabled());
        EXPECT_FALSE(s.entry->gameObject().activeSelf()) << "the entry and its arrows go once thrown";

        s.handler->OnResetChangeTrack();
        EXPECT_FALSE(s.handler->IsDiverging());
        EXPECT_TRUE(s.throughRail->enabled());
        EXPECT_FALSE(s.divergingRail->enabled());
    }
}

TEST_F(TriggersTest, SwitchExitDisarmsGoingForwardAndArmsItsOwnBranchWhenBackingIn) {
    Switch s = MakeSwitch(eDIRECTION_TO_CHANGE::Left);
    TriggerPropertiesForTrain* exit =
        Volume("SwitchExit", eTRIGGER_STATE::DirectionChangeDisable, &s.object->transform());
    // Differs from the entry's Left, so a Right seen later can only have come from the exit
    // volume.
    exit->mDirection = eDIRECTION_TO_CHANGE::Right;

    handler->OnTriggerEnter(ColliderOf(s.entry));
    ASSERT_EQ(gpm->mDirectionToChange, eDIRECTION_TO_CHANGE::Left);
    handler->OnTriggerEnter(ColliderOf(exit));
    EXPECT_EQ(gpm->mDirectionToChange, eDIRECTION_TO_CHANGE::None);
    EXPECT_FALSE(gpm->PathChanger_obj);

    // Negative means backing. The same exit volume is used again, so its first, forward crossing
    // must not have used it up.
    LevelEnabler::TrainDirection = -1;
    handler->OnTriggerEnter(ColliderOf(exit));
    EXPECT_EQ(gpm->mDirectionToChange, eDIRECTION_TO_CHANGE::Right);
    EXPECT_FALSE(gpm->PathChanger_obj) << "backing in records no switch object";
    // A choice now finds no switch to throw.
    gpm->CalculateDirectionChange(eDIRECTION_TO_CHANGE::Right, false);
    // The choice matched the armed direction, so the missing switch object alone keeps the rails
    // as they were.
    EXPECT_FALSE(s.handler->IsDiverging());
}

TEST_F(TriggersTest, SwitchWithAMissingGroupIsInert) {
    Switch s = MakeSwitch(eDIRECTION_TO_CHANGE::Right, /*withNewTrack=*/false);
    s.throughRail->SetEnabled(false); // a reset would have to touch it
    s.handler->OnResetChangeTrack();
    EXPECT_FALSE(s.throughRail->enabled());

    // Turned back on so that the last check can tell whether the click switched it off.
    s.throughRail->SetEnabled(true);
    handler->OnTriggerEnter(ColliderOf(s.entry));
    // Cleared so that the check below sees only what OnChangeTrackClick records, not what entering
    // the zone may have left.
    gpm->PathChanger_obj.reset();
    s.handler->OnChangeTrackClick();
    EXPECT_FALSE(s.handler->IsDiverging());
    EXPECT_FALSE(gpm->PathChanger_obj) << "an inert switch does not become the controller's switch";
    EXPECT_TRUE(s.throughRail->enabled()) << "throwing an inert switch must not take its rails away";
}

// A switch the scene built without one of its groups is a broken line, not a plain one: the
// guard names it, once, however often the train asks.
TEST_F(TriggersTest, ASwitchMissingAGroupIsNamedOnceInTheLog) {
    const Switch complete = MakeSwitch(eDIRECTION_TO_CHANGE::Left);
    complete.handler->OnChangeTrackClick();
    complete.handler->OnResetChangeTrack();
    EXPECT_TRUE(engine::ExpectMisses().empty()) << "a whole switch is not reported";

    Switch s = MakeSwitch(eDIRECTION_TO_CHANGE::Right, /*withNewTrack=*/false); // resets on its start
    s.handler->OnChangeTrackClick();
    s.handler->OnResetChangeTrack();
    s.handler->OnChangeTrackClick();
    // The broken switch was asked four times, by the reset on its start and the three calls above,
    // yet one entry is expected. Comparing the whole list also catches a stray second message.
    EXPECT_EQ(engine::ExpectMisses(),
              std::vector<std::string>{"switch 'Switch' is missing its current or its new track"});
}

TEST_F(TriggersTest, SpeedBoardFacesFollowTheTableWithAFallbackForOtherLimits) {
    struct Board {
        int limit;
        // Index into the face textures, or -1 when the limit has no face of its own.
        int face;
    };
    // Matching is exact, not nearest: 40 lies between 30 and 50 and 181 is just past the last
    // entry, yet both give -1.
    const Board boards[] = {{25, 0},  {30, 1},  {50, 2},  {60, 3},  {80, 4}, {100, 5},
                            {130, 6}, {150, 7}, {180, 8}, {40, -1}, {0, -1}, {181, -1}};
    for (const Board& b : boards) {
        EXPECT_EQ(TriggerTextureChanges::FaceFor(b.limit), b.face) << b.limit;
    }

    // A board for 40 shows the fallback face and still sets the limit.
    TriggerPropertiesForTrain* board = Volume("Board", eTRIGGER_STATE::SpeedLimiter);
    board->SpeedLimit = 40;
    auto* renderer = engine->CreateObject("Face", &board->transform())->AddComponent<engine::MeshRenderer>();
    auto* textures = board->gameObject().AddComponent<TriggerTextureChanges>();
    for (size_t i = 0; i < textures->_textueres.size(); ++i) {
        // Table faces differ only in red, for example 0.3 at index 3, and have no blue, so none
        // can be mistaken for the blue fallback.
        textures->_textueres[i].color = {0.1f * static_cast<float>(i), 0.0f, 0.0f, 1.0f};
    }
    textures->_tex.color = {0.0f, 0.0f, 1.0f, 1.0f};
    Run(1);
    EXPECT_EQ(renderer->material.color, textures->_tex.color);
    handler->OnTriggerEnter(ColliderOf(board));
    EXPECT_EQ(movement->m_iSpeedLimiterValue, 40);

    TriggerPropertiesForTrain* board80 = Volume("Board80", eTRIGGER_STATE::SpeedLimiter);
    board80->SpeedLimit = 80;
    auto* renderer80 =
        engine->CreateObject("Face", &board80->transform())->AddComponent<engine::MeshRenderer>();
    auto* textures80 = board80->gameObject().AddComponent<TriggerTextureChanges>();
    // The table gives face 4 for a limit of 80, so only that slot is coloured.
    textures80->_textueres[4].color = {0.0f, 1.0f, 0.0f, 1.0f};
    Run(1);
    EXPECT_EQ(renderer80->material.color, textures80->_textueres[4].color);
}

TEST_F(TriggersTest, HornZoneRewardsTheHornOnceAndPenalisesLeavingItSilentOnce) {
    // Sounded inside the zone: one reward however long it is held.
    TriggerPropertiesForTrain* zone = Volume("HornZone", eTRIGGER_STATE::Horn);
    handler->OnTriggerEnter(ColliderOf(zone));
    EXPECT_TRUE(gpm->mb_HornEnabled);
    // Five clicks stand in for a held horn; paying for each would give 1250 instead of 250.
    for (int i = 0; i < 5; ++i) {
        gpm->OnButtonClick("Horn");
    }
    EXPECT_EQ(gpm->mi_XPPoint, 250);
    handler->OnTriggerExit(ColliderOf(zone));
    EXPECT_EQ(gpm->hornsMissed, 0);
    EXPECT_EQ(gpm->mi_XPPoint, 250);
    EXPECT_FALSE(zone->gameObject().activeSelf());

    // Left silent: 100 points off, clamped at 0, once; the zone disappears.
    gpm->mi_XPPoint = 40;
    TriggerPropertiesForTrain* silent = Volume("SilentZone", eTRIGGER_STATE::Horn);
    handler->OnTriggerEnter(ColliderOf(silent));
    handler->OnTriggerExit(ColliderOf(silent));
    EXPECT_EQ(gpm->hornsMissed, 1);
    EXPECT_EQ(gpm->mi_XPPoint, 0);
    // The message carries the full penalty even though 40 - 100 was clamped to 0 and only 40
    // points were lost.
    EXPECT_EQ(gpm->recentMessages().back(), "- 100XP");
    EXPECT_FALSE(silent->gameObject().activeSelf());
    // A repeated exit from the spent zone must not count as a second miss.
    handler->OnTriggerExit(ColliderOf(silent));
    EXPECT_EQ(gpm->hornsMissed, 1);

    // Outside any zone the horn earns nothing.
    gpm->OnButtonClick("Horn");
    // Still 1 after six clicks: the count follows the rewarded zone, not the button.
    EXPECT_EQ(gpm->hornsSounded, 1);
}

TEST_F(TriggersTest, CrossingBarriersLowerOnlyOnceUntilTheCrossingIsReset) {
    TriggerPropertiesForTrain* volume = Volume("Crossing", eTRIGGER_STATE::HornGateClose);
    auto* crossing = volume->gameObject().AddComponent<OnTriggerFunctionalities>();
    for (int i = 0; i < 2; ++i) {
        engine::GameObject* arm = engine->CreateObject("Arm", &volume->transform());
        arm->transform().SetLocalEulerAngles({310.0f, 90.0f, 0.0f});
        crossing->_ArrayOfGameObjects.emplace_back(arm);
    }
    // Brings equivalent angles into one range, so -50 and 310 both read as 310.
    auto armX = [&](size_t i) {
        const float x = crossing->_ArrayOfGameObjects[i]->transform().localEulerAngles().x;
        return std::fmod(x + 360.0f, 360.0f);
    };
    // Measures distance to zero around the circle: 359.8 gives min(359.8, 0.2) = 0.2 and passes,
    // where a plain comparison would fail.
    auto near0 = [](float degrees) {
        return std::min(degrees, 360.0f - degrees) < 0.5f;
    };

    handler->OnTriggerEnter(ColliderOf(volume));
    RunFor(1.1);
    EXPECT_TRUE(near0(armX(0))) << armX(0);
    EXPECT_TRUE(near0(armX(1))) << armX(1);
    // Lowering turns the arm about x only; its heading must survive.
    EXPECT_NEAR(crossing->_ArrayOfGameObjects[0]->transform().localEulerAngles().y, 90.0f, 0.5f);

    // Raised by hand, the spent crossing does not lower them again.
    for (auto& arm : crossing->_ArrayOfGameObjects) {
        arm->transform().SetLocalEulerAngles({310.0f, 90.0f, 0.0f});
    }
    handler->OnTriggerEnter(ColliderOf(volume));
    RunFor(1.1);
    EXPECT_NEAR(armX(0), 310.0f, 0.5f);

    crossing->OnHornReset();
    // Checked before another frame runs: the reset only re-arms the crossing and does not move the
    // arms itself.
    EXPECT_NEAR(armX(0), 310.0f, 0.5f);
    handler->OnTriggerEnter(ColliderOf(volume));
    RunFor(1.1);
    EXPECT_TRUE(near0(armX(0))) << armX(0);
}

TEST_F(TriggersTest, StationZoneLeftAtSpeedIsSwitchedOffUntilTheCrashReversalReArmsIt) {
    TriggerPropertiesForTrain* zone = Volume("StopZone", eTRIGGER_STATE::StationStop);
    handler->OnTriggerEnter(ColliderOf(zone));
    EXPECT_TRUE(handler->mb_IsStationTriggered);
    handler->OnTriggerExit(ColliderOf(zone));
    EXPECT_FALSE(handler->mb_IsStationTriggered);
    EXPECT_FALSE(ColliderOf(zone).enabled());
    EXPECT_EQ(TrainCollisionHandler::finalStopCol.get(), &ColliderOf(zone));

    // Forward running after a crash reversal re-arms it.
    gpm->levelCrashed = true;
    gpm->ChangeToNormalDirection();
    EXPECT_TRUE(ColliderOf(zone).enabled());
    EXPECT_FALSE(gpm->levelCrashed);
}

TEST_F(TriggersTest, OnlyTheEngineHearsVolumesAndSidePlatformVolumesSetTheDoorSide) {
    engine::GameObject* carriage = engine->CreateObject("Carriage");
    auto* other = carriage->AddComponent<TrainCollisionHandler>();
    other->IsEngine = false;
    TriggerPropertiesForTrain* right = Volume("RightPlatform", eTRIGGER_STATE::RightTrainStationTrigger);
    other->OnTriggerEnter(ColliderOf(right));
    // Still the starting value, because the carriage's handler ignored the volume. The engine's
    // entry into the same volume then flips it, which shows the volume itself works.
    EXPECT_TRUE(gpm->mb_IsStationLeftSide);
    handler->OnTriggerEnter(ColliderOf(right));
    EXPECT_FALSE(gpm->mb_IsStationLeftSide);
    handler->OnTriggerEnter(ColliderOf(Volume("LeftPlatform", eTRIGGER_STATE::LeftTrainStationTrigger)));
    EXPECT_TRUE(gpm->mb_IsStationLeftSide);
}

TEST_F(TriggersTest, TutorialVolumesShowTheirStepButANoTriggerVolumeIsLeftAlone) {
    gpm->IsInstructionAvlaiable = true;
    GlobalVariables::mInsState = e_INSTRUCTION_STATE::NoInstruction;
    // Returns the collider because the handler takes one and because its enabled state shows
    // whether the volume was spent.
    auto tutorialVolume = [&](e_INSTRUCTION_TRIGGER kind) {
        engine::GameObject* o = engine->CreateObject("TutorialVolume");
        auto* c = o->AddComponent<engine::BoxCollider>();
        o->AddComponent<InstructionTriggerScript>()->mTriggerState = kind;
        return c;
    };
    engine::Collider* inert = tutorialVolume(e_INSTRUCTION_TRIGGER::NoTrigger);
    handler->OnTriggerEnter(*inert);
    // Gives a delayed pause time to appear, so the checks below would catch one.
    RunFor(0.3);
    EXPECT_TRUE(inert->enabled());
    EXPECT_EQ(GlobalVariables::mInsState, e_INSTRUCTION_STATE::NoInstruction);
    EXPECT_EQ(GlobalVariables::mGameState, eGAME_STATE::GamePlay);

    engine::Collider* horn = tutorialVolume(e_INSTRUCTION_TRIGGER::HornTrigger);
    handler->OnTriggerEnter(*horn);
    EXPECT_FALSE(horn->enabled());
    EXPECT_EQ(GlobalVariables::mInsState, e_INSTRUCTION_STATE::Horn);
    // The collider and the instruction state change at once on entry; the game state and the
    // stopped clock are checked only after this delay.
    RunFor(0.3);
    EXPECT_EQ(GlobalVariables::mGameState, eGAME_STATE::Instruction);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    // The time scale is static, so a clock left at zero would freeze whatever runs next.
    engine::Time::setTimeScale(1.0f);
}

} // namespace

namespace {

TEST_F(TriggersTest, SwitchEntryArmsItselfOutsideARaceAndLightsTheShownArrowEvenWithAFakeBranch) {
    for (bool race : {false, true}) {
        SCOPED_TRACE(race ? "race" : "campaign");
        RunPolicy::Choose(*engine, race ? RunKind::Race : RunKind::Campaign);
        TriggerPropertiesForTrain* entry = Volume("Entry", eTRIGGER_STATE::DirectionChangeEnable);
        // Switched off before the first frame, so a collider found on afterwards was enabled by
        // the entry's own start.
        ColliderOf(entry).SetEnabled(false);
        Run(1);
        EXPECT_EQ(ColliderOf(entry).enabled(), !race);
    }
    // The loop ends on its race pass; this puts the remaining checks back outside a race.
    GlobalVariables::isMultiPlayerMode = false;

    TriggerPropertiesForTrain* entry = Volume("Entry", eTRIGGER_STATE::DirectionChangeEnable);
    entry->mDirection = eDIRECTION_TO_CHANGE::Left;
    entry->mb_IsFakeDirectionAvalaiable = true;
    entry->mFakeDirection = eDIRECTION_TO_CHANGE::Right;
    auto* indicator = entry->gameObject().AddComponent<TrackChangerIndicator>();
    indicator->_script = entry;
    engine::MeshRenderer* arrows[3];
    for (size_t i = 0; i < 3; ++i) {
        engine::GameObject* arrow = engine->CreateObject("Arrow", &entry->transform());
        arrows[i] = arrow->AddComponent<engine::MeshRenderer>();
        // Starts dark, so a lit arrow is the indicator's doing.
        arrows[i]->SetEnabled(false);
        indicator->_PathIndicator[i] = arrow;
        indicator->_RedMaterial[i].color = {1.0f, 0.0f, 0.0f, 1.0f};
        indicator->_GreenMaterial[i].color = {0.0f, 1.0f, 0.0f, 1.0f};
    }
    Run(1);
    // Slot 1 answers the shown Left; the fake Right must not move the light to another arrow.
    EXPECT_EQ(indicator->_MaterialForEnabled, arrows[1]);
    EXPECT_TRUE(arrows[1]->enabled());
    EXPECT_FALSE(arrows[2]->enabled());
    EXPECT_EQ(arrows[2]->material.color, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(indicator->_PathIndicator[1]->transform().localPosition.x, -0.2f);

    // It blinks between the two colours every half second and settles on the first when off.
    RunFor(0.55);
    EXPECT_EQ(arrows[1]->material.color, indicator->_color2);
    RunFor(0.5);
    EXPECT_EQ(arrows[1]->material.color, indicator->_color1);
    RunFor(0.5);
    EXPECT_EQ(arrows[1]->material.color, indicator->_color2);
    // Switched off while showing the second colour, so the return to the first must come from
    // disabling it.
    indicator->SetEnabled(false);
    EXPECT_EQ(arrows[1]->material.color, indicator->_color1);
}

} // namespace
