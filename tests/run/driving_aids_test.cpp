// The driving aids as a player meets them on the HUD of a whole level: the distance to the stop
// and the marker on its platform, the horn and red-signal warnings before they matter, the armed
// branch on the slider with no trackside camera in the way, and none of it in the bare game.

#include <algorithm>
#include <string>

#include "run/game_scene_fixture.h"
#include "state/prefs.h"
#include "world/route_marker.h"

using testing_support::GameSceneFixture;

namespace {

// Level 2 has all of it: a switch with a trackside camera just before it, a station on each
// section, a level crossing's horn zone and a self-timed signal.
// Brook Lane then River Bend: two stops, both kinds of horn zone, a signal and a switch to throw.
constexpr int kLevel = 4;
// Green Valley then Willow Junction, whose trackside camera spot comes just before its switch zone.
constexpr int kSwitchLevel = 2;

bool StartsWith(const std::string& s, const std::string& prefix) {
    return s.rfind(prefix, 0) == 0;
}

class DrivingAidsTest : public GameSceneFixture {
protected:
    bool Shown(const std::string& name) {
        engine::GameObject* o = AnyObject(name);
        return o && o->activeInHierarchy();
    }
    /// Whether the train sits in a switch zone whose branch is still to be chosen.
    bool SwitchPending() {
        if (gpm().mDirectionToChange == eDIRECTION_TO_CHANGE::None || !gpm().PathChanger_obj) {
            return false;
        }
        engine::Transform* entry = gpm().PathChanger_obj->transform().GetChild(0);
        return entry && entry->gameObject().activeSelf();
    }
    bool AnyStopMarkerShown() {
        for (engine::GameObject* o : eng().AllObjects()) {
            if (o->name == "StopMarker" && o->activeInHierarchy()) {
                return true;
            }
        }
        return false;
    }
    /// Drives the level with the autopilot until both stations are served (or time is up),
    /// calling `frame` after every step.
    void Drive(const std::function<void()>& frame) {
        const bool done = RunUntil(
            [&] {
                frame();
                return gpm().stationsServed >= 2;
            },
            330.0);
        ASSERT_TRUE(done) << "the drive served " << gpm().stationsServed << " stations";
    }
};

TEST_F(DrivingAidsTest, TheHudGuidesTheDriverThroughALevel) {
    StartScene(/*autopilot=*/true, kLevel);
    ASSERT_TRUE(RunUntil([&] { return Shown("NextStopPanel"); }, 0.5))
        << "the first stop is ahead from the start";

    int lastDistance = -1;
    int distanceRises = 0;
    bool sawDistance = false;
    bool sawMarker = false;
    int stopsAnnounced = 0;
    int served = gpm().stationsServed;
    std::string previousStopText;
    bool sawHornAhead = false;
    bool hornAheadBeforeZone = false;
    int hornFrames = 0;
    int hornFramesPrompted = 0;
    bool sawRedSignal = false;
    int pendingFrames = 0;
    int pendingFramesShown = 0;
    eDIRECTION_TO_CHANGE pendingSide = eDIRECTION_TO_CHANGE::None;
    int wrongSide = 0;

    Drive([&] {
        const std::string stopText = Shown("NextStopPanel") ? TextOf("NextStopText") : "";
        if (gpm().stationsServed > served) {
            // The train came to rest in the zone: the panel said so while it stopped.
            served = gpm().stationsServed;
            stopsAnnounced += previousStopText == "Stop now" ? 1 : 0;
            lastDistance = -1;
        }
        previousStopText = stopText;
        if (stopText.size() > 2 && stopText.ends_with(" m")) {
            sawDistance = true;
            const int metres = std::stoi(stopText);
            // Moving towards the stop, the distance only shrinks (a metre of rounding allowed).
            if (lastDistance >= 0 && metres > lastDistance + 1) {
                ++distanceRises;
            }
            lastDistance = metres;
        }
        sawMarker = sawMarker || AnyStopMarkerShown();

        const std::string warning = Shown("AidWarning") ? TextOf("AidWarningText") : "";
        if (StartsWith(warning, "Sound the horn in ")) {
            sawHornAhead = true;
            hornAheadBeforeZone = hornAheadBeforeZone || hornFrames == 0;
        }
        if (StartsWith(warning, "Red signal ahead: ")) {
            sawRedSignal = true;
        } else if (gpm().mb_HornEnabled) {
            ++hornFrames;
            hornFramesPrompted += warning == "Sound the horn" ? 1 : 0;
        }

        if (SwitchPending() && GlobalVariables::mGameState == eGAME_STATE::GamePlay) {
            ++pendingFrames;
            pendingSide = gpm().mDirectionToChange;
            const bool left = Shown("BranchLeftHint");
            const bool right = Shown("BranchRightHint");
            pendingFramesShown += (left || right) && Shown("BranchHintPanel") ? 1 : 0;
            wrongSide += left != (pendingSide == eDIRECTION_TO_CHANGE::Left) ? 1 : 0;
        } else if (!SwitchPending()) {
            wrongSide += Shown("BranchLeftHint") || Shown("BranchRightHint") ? 1 : 0;
        }
    });

    EXPECT_TRUE(sawDistance);
    EXPECT_EQ(distanceRises, 0);
    EXPECT_TRUE(sawMarker) << "no marker stood on a platform";
    EXPECT_EQ(stopsAnnounced, 2) << "each stop showed \"Stop now\" as the train came to rest";

    EXPECT_TRUE(sawHornAhead);
    EXPECT_TRUE(hornAheadBeforeZone) << "the horn prompt came only inside the zone";
    ASSERT_GT(hornFrames, 0) << "the drive never entered a horn zone";
    EXPECT_EQ(hornFramesPrompted, hornFrames) << "every frame the horn would count says so";
    EXPECT_EQ(gpm().hornsMissed, 0);
    EXPECT_TRUE(sawRedSignal);

    ASSERT_GT(pendingFrames, 0) << "the drive met no switch";
    EXPECT_EQ(pendingFramesShown, pendingFrames) << "the armed branch is shown from the first frame";
    EXPECT_EQ(wrongSide, 0);
}

TEST_F(DrivingAidsTest, WithTheSettingOffTheHudIsBare) {
    StartScene(/*autopilot=*/true, kLevel);
    prefs::SetInt(keys::DrivingAids, 0);
    Step();
    bool anyAid = false;
    Drive([&] {
        for (const char* name :
             {"NextStopPanel", "AidWarning", "BranchLeftHint", "BranchRightHint", "BranchHintPanel"}) {
            if (Shown(name)) {
                ADD_FAILURE() << name << " shown at " << game->simSeconds() << " s";
                anyAid = true;
            }
        }
        if (AnyStopMarkerShown()) {
            ADD_FAILURE() << "a stop marker stands at " << game->simSeconds() << " s";
            anyAid = true;
        }
    });
    EXPECT_FALSE(anyAid);
}

// A driver who takes a moment over the switch: Willow Junction's trackside camera spot comes just
// before its switch zone and its view would last past it.
TEST_F(DrivingAidsTest, WhileASwitchChoiceIsPendingOnlyTheAidsKeepTheDriversCamera) {
    for (const int aids : {1, 0}) {
        SCOPED_TRACE("DrivingAids " + std::to_string(aids));
        StartScene(/*autopilot=*/false, kSwitchLevel);
        prefs::SetInt(keys::DrivingAids, aids);
        ASSERT_TRUE(SetSlider("Accelerometer", 1.0f));
        ASSERT_TRUE(RunUntil([&] { return SwitchPending(); }, 120.0)) << "the train never reached the switch";
        const eDIRECTION_TO_CHANGE armed = gpm().mDirectionToChange;
        int frames = 0;
        int trackside = 0;
        int hinted = 0;
        const double until = game->simSeconds() + 1.5;
        while (game->simSeconds() < until && SwitchPending()) {
            Step();
            ++frames;
            trackside += gpm().isStaticCamera ? 1 : 0;
            hinted +=
                Shown(armed == eDIRECTION_TO_CHANGE::Left ? "BranchLeftHint" : "BranchRightHint") ? 1 : 0;
        }
        ASSERT_GT(frames, 30);
        EXPECT_EQ(hinted, aids ? frames : 0);
        EXPECT_EQ(trackside, aids ? 0 : frames) << "the trackside view over the pending switch";

        // The choice throws the switch as ever, and the camera comes back to the driver.
        ASSERT_TRUE(SetSlider("DirectionChangeSlider", armed == eDIRECTION_TO_CHANGE::Left ? -1.0f : 1.0f));
        ASSERT_TRUE(RunUntil([&] { return !SwitchPending(); }, 1.0));
        EXPECT_FALSE(Shown("BranchLeftHint") || Shown("BranchRightHint") || Shown("BranchHintPanel"));
        ASSERT_TRUE(RunUntil([&] { return !gpm().isStaticCamera; }, 15.0));
        SetSlider("Accelerometer", 0.0f);
        TearDown();
    }
}

} // namespace
