/*
 * Drives endless runs on autopilot, one per seed, until a track section is laid a second time, and
 * checks that it was restored before its reuse. The RunUntil condition is also the observer: it
 * notices a change in the laid count, looks the section up by its id and, if that id was used
 * before, passes it to LeftOvers. The findings are gathered in a list and asserted after the run,
 * together with the horns, signals, stations, coins and crashes.
 */
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "run/game_scene_fixture.h"
#include "world/pattern_manager.h"
#include "world/signals.h"
#include "world/train_collision_handler.h"

namespace {

using testing_support::GameSceneFixture;

/// What is still left over from the section's last pass, if anything.
std::vector<std::string> LeftOvers(const PatternScript& p) {
    // Parts a section lacks are passed over, so an empty result means that nothing it does have is
    // out of place.
    std::vector<std::string> problems;
    for (const TrackInfo& sw : p._scrTrackChange) {
        if (sw.trackChanger && sw.trackChanger->IsDiverging()) {
            problems.push_back("a switch still on its diverging rails");
        }
        if (sw.startCollider && !sw.startCollider->activeSelf()) {
            problems.push_back("a switch entry still hidden");
        }
    }
    for (const auto& signal : p._AISignalHandler) {
        // Both alert volumes must exist as well as be enabled; a signal missing either one is
        // reported too.
        if (signal && (signal->mCurrentSignal != e_TRAIN_SIGNAL::Red || !signal->_trainAlertExitCollider ||
                       !signal->_trainAlertExitCollider->enabled() || !signal->_trainAlertEntryCollider ||
                       !signal->_trainAlertEntryCollider->enabled())) {
            problems.push_back("a signal not back to dark red with its volumes armed");
        }
    }
    for (const CharacterInfo& c : p._characterInfo) {
        // A passenger must be both visible and within 0.01 of the starting position, which leaves
        // room for rounding: 0.005 away passes, 0.02 does not.
        if (c._Character &&
            (!c._Character->activeSelf() ||
             glm::distance(c._Character->transform().localPosition, c._InitialPosition) > 0.01f)) {
            problems.push_back("a passenger not back on the platform");
        }
    }
    for (const RoadCrossingInfo& c : p._RoadCrossingInfo) {
        if ((c.hornCollider && !c.hornCollider->activeSelf()) ||
            (c.onTrigger && c.onTrigger->mTriggerState != static_cast<int>(eTRIGGER_STATE::HornGateClose))) {
            problems.push_back("a level crossing not re-armed");
        }
    }
    for (const CrowdCrossingInfo& c : p._CrowdCrossingInfo) {
        if (c.hornCollider && !c.hornCollider->activeSelf()) {
            problems.push_back("a pedestrian crossing's horn zone still gone");
        }
    }
    if (p._StationInfo._StationTrigger && !p._StationInfo._StationTrigger->enabled()) {
        problems.push_back("the station's stop zone still retired");
    }
    return problems;
}

/// One endless run per seed, each chained until one of its sections has come round again: four
/// short runs check as many reused sections as one long run of ten, and each stays short.
class EndlessRunTest : public GameSceneFixture, public ::testing::WithParamInterface<std::uint32_t> {};

TEST_P(EndlessRunTest, TheAutopilotChainsSectionsAndEveryReusedOneComesBackAsNew) {
    sceneSeed = GetParam();
    StartScene(/*autopilot=*/true, /*level=*/2, "FreeMode-Unlimited");
    PatternManager* patterns = PatternManager::Instance();
    ASSERT_NE(patterns, nullptr);
    // The starting section is already in use before the first change of the count, so its return
    // has to count as a reuse.
    std::set<int> used{patterns->startPatternID};
    int laid = patterns->sectionsLaid;
    int reusedChecked = 0;
    std::vector<std::string> problems;
    const bool reached = RunUntil(
        [&] {
            // The condition is evaluated over and over during the run; comparing the counts keeps
            // a section from being examined again on later evaluations.
            if (patterns->sectionsLaid != laid) {
                laid = patterns->sectionsLaid;
                const int id = PatternManager::nextPatternId;
                if (used.count(id)) {
                    ++reusedChecked;
                    for (const auto& p : LeftOvers(*patterns->Pattern(id))) {
                        problems.push_back("section " + std::to_string(id) + ": " + p);
                    }
                }
                used.insert(id);
            }
            // The 1 added to laid is the starting section. A reuse at laid = 2 makes only 3
            // sections, so the run goes on; at laid = 3 there are 4 and it may stop, provided play
            // is still under way.
            return reusedChecked >= 1 && laid + 1 >= 4 &&
                   GlobalVariables::mGameState == eGAME_STATE::GamePlay;
        },
        600.0);
    ASSERT_TRUE(reached) << laid + 1 << " sections and " << reusedChecked << " reused in 600 s";
    // The message is evaluated only when the check fails, and then the list has a first element.
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(gpm().hornsMissed, 0);
    EXPECT_EQ(gpm().signalsRun, 0);
    EXPECT_GT(gpm().hornsSounded, 0);
    EXPECT_GE(gpm().stationsServed, 1);
    EXPECT_GT(gpm().InGameCoins, 0) << "stations in time pay coins";
    int crashes = 0;
    for (auto* handler : game->engine().FindObjectsOfType<TrainCollisionHandler>(true)) {
        crashes += handler->crashes;
    }
    EXPECT_EQ(crashes, 0);
}

// The generator names the runs Seed2, Seed3, Seed8 and Seed13, so a failing seed can be read from
// the test name and run alone.
INSTANTIATE_TEST_SUITE_P(Seeds, EndlessRunTest, ::testing::Values(2u, 3u, 8u, 13u),
                         [](const auto& test) { return "Seed" + std::to_string(test.param); });

} // namespace
