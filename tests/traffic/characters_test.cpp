/*
 * Covers the two components that turn a figure's pose flags into animator parameters, and the
 * animator that picks a state from those parameters and moves the figure's children. Tests set
 * flags directly, raise a change flag and run a frame, then look at the recorded parameter writes
 * or the resulting state. Re-enabling gets the closest attention, because a figure then either
 * returns to its saved pose or saves the one it has.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/anim/animator.h"
#include "state/game_manager.h"
#include "traffic_fixture.h"
#include "world/characters.h"

namespace {

using testing_support::TrafficFixture;
using Writes = std::vector<std::pair<std::string, bool>>;

class CharacterTest : public TrafficFixture {
protected:
    /// A figure with a controller that records every parameter write.
    engine::GameObject* Figure(const std::string& name) {
        engine::GameObject* o = engine->CreateObject(name);
        // The body sits one unit up on a child, because the animator poses children and leaves the
        // root where it is.
        engine->CreateObject("Body", &o->transform())->transform().localPosition = {0, 1, 0};
        animator = o->AddComponent<engine::Animator>();
        // All figures of a test record into the same list, while `animator` points at the latest
        // one. A test with two figures cannot tell their writes apart.
        animator->onParameterSet = [this](const std::string& n, bool v) {
            writes.emplace_back(n, v);
        };
        return o;
    }
    engine::Animator* animator = nullptr;
    Writes writes;
};

TEST_F(CharacterTest, ChangeStatePushesTheNineteenParametersInTheirOrder) {
    engine::GameObject* o = Figure("Passenger");
    auto* s = o->AddComponent<CharacterAnimSelector>();
    s->walkWithGun = true;
    s->NormalWalk = true;
    s->sitOnRoad = true;
    // Drops whatever was recorded while the component was being added, leaving the explicit push
    // alone in the list.
    writes.clear();
    s->ChangeState();
    // A push sends the false flags as well, so parameters from an earlier pose are switched off.
    // Some parameters are named differently from their flags: `walkWithGun` drives WithGun and
    // `sitOnRoad` drives SittingOnRoad.
    const Writes expected = {
        {"WithGun", true},       {"ClimbingRope", false},   {"Dancing", false},     {"Sitting", false},
        {"PsycoRun", false},     {"TalkingOnPhone", false}, {"GirlTalking", false}, {"TellingSecret", false},
        {"SittingOnRoad", true}, {"Yelling", false},        {"Hanging", false},     {"Run", false},
        {"Walk", false},         {"Dead", false},           {"Idle", false},        {"Crouch", false},
        {"Shoot", false},        {"SlowRun", false},        {"NormalWalk", true},
    };
    EXPECT_EQ(writes, expected);
}

TEST_F(CharacterTest, ChangeFlagPushesOnceOnTheNextFrame) {
    engine::GameObject* o = Figure("Passenger");
    auto* s = o->AddComponent<CharacterAnimSelector>();
    Run(2); // the enable's own push
    writes.clear();
    s->walk = true;
    s->NormalWalk = true;
    s->_changeState = true;
    Run(1);
    EXPECT_EQ(writes.size(), 19u);
    EXPECT_FALSE(s->_changeState);
    EXPECT_TRUE(animator->GetBool("Walk"));
    // The change flag was cleared by the push, so idle frames add nothing; a second push would
    // bring the count to 38.
    Run(3);
    EXPECT_EQ(writes.size(), 19u);
}

TEST_F(CharacterTest, AllStateHelpersMoveFlagsBetweenCurrentAndSaved) {
    auto* s = Figure("Passenger")->AddComponent<CharacterAnimSelector>();
    s->idle = true;
    s->hanging = true;
    // Copies the current flags to the saved ones, whose names carry a leading t. The call at the
    // end of the test copies them back.
    s->SetAllStateFinalCondition();
    EXPECT_TRUE(s->tidle);
    EXPECT_TRUE(s->thanging);
    s->SetAllStateFalse();
    EXPECT_FALSE(s->idle || s->hanging);
    EXPECT_TRUE(s->tidle); // saved pose untouched
    s->SetAllStateInitialCondition();
    EXPECT_TRUE(s->idle);
    EXPECT_TRUE(s->hanging);
}

TEST_F(CharacterTest, ReEnabledAfterBoardingReturnsToItsFirstPose) {
    GameManager* gm = engine->CreateObject("GameManager")->AddComponent<GameManager>();
    gm->isCharaterAnimationEnable = true; // the scene is loading
    engine::GameObject* o = Figure("Passenger");
    CharacterAnimSelector::ConfigureAnimator(*animator);
    // Inactive while the component is added, so the pose can be chosen before the first enable
    // saves it.
    o->SetActive(false);
    auto* s = o->AddComponent<CharacterAnimSelector>();
    s->talkingOnPhone = true;
    o->SetActive(true); // first enable while loading: this is the pose to keep
    EXPECT_TRUE(s->ttalkingOnPhone);
    EXPECT_TRUE(s->_changeState);
    Run(1);
    EXPECT_EQ(animator->state(), "TalkingOnPhone");

    // Boarding: walking, then gone.
    gm->isCharaterAnimationEnable = false;
    // Walking replaces the current flags and leaves the saved pose alone, which is what the later
    // enable restores.
    s->SetAllStateFalse();
    s->walk = s->NormalWalk = true;
    s->_changeState = true;
    Run(1);
    EXPECT_EQ(animator->motion(), engine::Motion::Walk);
    o->SetActive(false);

    // The section comes round again.
    o->SetActive(true);
    EXPECT_TRUE(s->talkingOnPhone);
    EXPECT_FALSE(s->walk);
    EXPECT_FALSE(s->NormalWalk);
    // The flags came back during the enable itself, but the animator follows once the next frame
    // pushes them.
    Run(1);
    EXPECT_EQ(animator->state(), "TalkingOnPhone");
}

TEST_F(CharacterTest, ReEnabledWhileTheGameStillAnimatesKeepsAndSavesItsCurrentPose) {
    GameManager* gm = engine->CreateObject("GameManager")->AddComponent<GameManager>();
    gm->isCharaterAnimationEnable = false;
    engine::GameObject* o = Figure("Passenger");
    auto* s = o->AddComponent<CharacterAnimSelector>();
    // This flag makes the difference from the previous test: loading is over in both, yet here the
    // enable saves the current pose where it would otherwise restore the old one.
    s->isCharacterMoveOnStation = true;
    // Set after the figure was first enabled, so no saved copy holds it yet and a restore would
    // have cleared it.
    s->dancing = true;
    o->SetActive(false);
    o->SetActive(true);
    EXPECT_TRUE(s->dancing);
    EXPECT_TRUE(s->tdancing);
}

struct PriorityCase {
    bool walk, idle, run, sit, drive;
    const char* winner; // nullptr: nothing set
};

class CharacterAnimatorPriority : public CharacterTest, public ::testing::WithParamInterface<PriorityCase> {};

TEST_P(CharacterAnimatorPriority, OneStateWinsAndEveryFlagIsCleared) {
    const PriorityCase& c = GetParam();
    engine::GameObject* o = Figure("Walker");
    auto* a = o->AddComponent<CharacterAnimator>();
    a->walk = c.walk;
    a->idle = c.idle;
    a->run = c.run;
    a->sit = c.sit;
    a->drive = c.drive;
    a->changeState = true;
    writes.clear();
    Run(1);
    // With no winner the name is empty and matches none of the five, so every parameter is
    // expected to be false.
    const std::string winner = c.winner ? c.winner : "";
    // The write order is fixed and is not the order of priority: Idle is written first although it
    // gives way to the others.
    const Writes expected = {{"Idle", winner == "Idle"},
                             {"Walk", winner == "Walk"},
                             {"Run", winner == "Run"},
                             {"Sit", winner == "Sit"},
                             {"Drive", winner == "Drive"}};
    EXPECT_EQ(writes, expected);
    // Losing flags are cleared along with the winner, so a request that lost does not come back on
    // a later change.
    EXPECT_FALSE(a->walk || a->idle || a->run || a->sit || a->drive || a->changeState);
}

// Read from top to bottom, the winners give the priority: Walk, Run, Sit, Drive, then Idle.
INSTANTIATE_TEST_SUITE_P(Cases, CharacterAnimatorPriority,
                         ::testing::Values(PriorityCase{true, true, true, true, true, "Walk"},
                                           PriorityCase{false, true, true, true, false, "Run"},
                                           PriorityCase{false, true, false, true, true, "Sit"},
                                           PriorityCase{false, true, false, false, true, "Drive"},
                                           PriorityCase{false, true, false, false, false, "Idle"},
                                           PriorityCase{false, false, false, false, false, nullptr}));

TEST_F(CharacterTest, FirstEnabledFigureIsRememberedUntilAnyIsDisabled) {
    auto* first = Figure("A")->AddComponent<CharacterAnimator>();
    engine::GameObject* other = Figure("B");
    auto* second = other->AddComponent<CharacterAnimator>();
    EXPECT_EQ(CharacterAnimator::_characterAnim(), first);
    // The figure being disabled is not the remembered one, yet the reference is still cleared.
    // When this figure returns it takes the empty place, although the first has been enabled all
    // along.
    other->SetActive(false);
    EXPECT_EQ(CharacterAnimator::_characterAnim(), nullptr);
    other->SetActive(true);
    EXPECT_EQ(CharacterAnimator::_characterAnim(), second);
}

TEST_F(CharacterTest, AnimatorStateFollowsPriorityAndMovesOnlyTheChildren) {
    engine::GameObject* o = Figure("Figure");
    engine::Transform* body = o->transform().GetChild(0);
    animator->AddState("Walk", engine::Motion::Walk);
    animator->AddState("Sit", engine::Motion::Sit);
    EXPECT_EQ(animator->state(), "Idle");
    // Sit is set first and Walk still wins, so the order in which parameters are set does not
    // decide the state.
    animator->SetBool("Sit", true);
    animator->SetBool("Walk", true);
    EXPECT_EQ(animator->state(), "Walk");

    // Walking swings the child about its rest pose.
    float lowest = 10.0f, highest = -10.0f, swing = 0.0f;
    for (int i = 0; i < 60; ++i) {
        Run(1);
        lowest = std::min(lowest, body->localPosition.y);
        highest = std::max(highest, body->localPosition.y);
        swing = std::max(swing, std::fabs(body->localEulerAngles().x));
    }
    EXPECT_GT(highest - lowest, 0.02f);
    EXPECT_GT(swing, 3.0f);
    // The root has not moved, so walking in place never disturbs whatever positions the figure.
    EXPECT_EQ(o->transform().position(), glm::vec3(0.0f));

    // Sitting lowers it; leaving the state for the controller's rest gives the pose back.
    animator->SetBool("Walk", false);
    Run(1);
    EXPECT_EQ(animator->state(), "Sit");
    // The drop is measured from the rest height, 1.0 - 0.45 = 0.55, and not from wherever the walk
    // cycle left the body.
    EXPECT_NEAR(body->localPosition.y, 1.0f - 0.45f, 1e-3f);
    animator->SetEnabled(false);
    EXPECT_NEAR(body->localPosition.y, 1.0f, 1e-5f);
}

} // namespace
