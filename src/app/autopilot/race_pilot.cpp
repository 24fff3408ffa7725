/*
 * Drives the train through a race by reading the HUD and scene each frame and answering with
 * touches on the player's controls. Drive first decides whether the race owns the controls, then
 * throws a lit branch, turns armed signal exits into one allowed speed, and settles the brake
 * before the throttle. The brake and throttle helpers remember the last input that was accepted,
 * so an unchanged wish sends no touch and a failed one is tried again on a later frame.
 */
#include "app/autopilot/race_pilot.h"

#include "app/autopilot/braking_plan.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_helpers.h"
#include "race/train_multi_player_manager.h"
#include "run/game_play_manager.h"
#include "run/run_policy.h"
#include "state/global_variables.h"
#include "world/themes_manager.h"
#include "world/train_movement_script.h"
#include "world/trigger_properties_for_train.h"

namespace {
constexpr int kRaceThrottleFinger = 71;
constexpr int kRaceBrakeFinger = 72;
constexpr int kRaceBranchFinger = 73;
/// The deceleration the plan counts on (m/s^2); the brake does better.
constexpr double kRacePlanDeceleration = 1.2;
/// Metres short of a red signal's exit where the train should stand.
constexpr double kStandOff = 20.0;
/// How far ahead a lit branch is taken to be this train's next switch.
constexpr double kBranchReach = 160.0;

// Joins the digits of the speedometer text, so "48 km" reads as 48; a missing board or one without
// digits reads as 0.
int ShownSpeed(engine::Engine& e) {
    engine::GameObject* o = e.Find("SpeedText");
    auto* text = o ? o->GetComponent<engine::Text>() : nullptr;
    int value = 0;
    for (char c : text ? text->text : std::string()) {
        if (c >= '0' && c <= '9') {
            value = value * 10 + (c - '0');
        }
    }
    return value;
}
} // namespace

void RacePilot::HoldBrake(engine::Engine& e, bool hold) {
    if (hold == braking_) {
        return;
    }
    if (hold ? engine::PressByName(e, "BrakeButton", kRaceBrakeFinger)
             : engine::ReleaseByName(e, "BrakeButton")) {
        // Recorded only when the touch was accepted, so a missing button leaves the old state and
        // the next frame tries again.
        braking_ = hold;
        if (hold) {
            // Forgetting the earlier throttle makes the next full-power request count as a change
            // once the brake is released.
            throttle_ = 0.0f;
        }
    }
}

void RacePilot::SetThrottle(engine::Engine& e, float value) {
    const double now = engine::Time::unscaledTime();
    // Skips changes too small to matter and spaces accepted ones at least a quarter second apart;
    // the starting value of -1 lets the first request through.
    if (std::abs(value - throttle_) < 0.02f || now - lastThrottleChange_ < 0.25) {
        return;
    }
    if (engine::SetSliderByName(e, "Accelerometer", value, kRaceThrottleFinger)) {
        throttle_ = value;
        lastThrottleChange_ = now;
    }
}

bool RacePilot::Drive(engine::Engine& e) {
    if (RunPolicy::Current().Kind() != RunKind::Race || !TrainMultiPlayerManager::Instance()) {
        return false;
    }
    GamePlayManager* gpm = GamePlayManager::Instance();
    TrainMovementScript* train = gpm ? gpm->_trainMovementScript.get() : nullptr;
    if (!train || !train->_EngineRigidBody || GlobalVariables::mGameState != eGAME_STATE::GamePlay) {
        if (braking_ && GlobalVariables::mGameState != eGAME_STATE::GamePlay) {
            HoldBrake(e, false);
        }
        // Still true while the train isn't ready or play is halted, otherwise the campaign driving
        // would take over in the middle of a race.
        return true;
    }
    const glm::vec3 at = train->_EngineRigidBody->transform().position();
    engine::GameObject* ownTrack = e.Find("PlayerTrack");

    // A lit branch: the two tracks' switches lie side by side, so whichever train lit it, the
    // same swing throws this train's next switch, if that is near.
    const double now = engine::Time::unscaledTime();
    if (gpm->mDirectionToChange != eDIRECTION_TO_CHANGE::None && now - lastBranchTry_ > 0.2) {
        ThemesManager* themes = ThemesManager::Instance();
        const int next = gpm->mi_DirectionChangeArrayVal;
        if (themes && next < static_cast<int>(themes->trackChangePlayer1.size())) {
            const TrackInfo& sw = themes->trackChangePlayer1[static_cast<size_t>(next)];
            // Only distance ahead is bounded, so a switch whose start the train has just passed
            // still counts as near.
            if (sw.startCollider && sw.startCollider->transform().position().z - at.z < kBranchReach) {
                const float value = gpm->mDirectionToChange == eDIRECTION_TO_CHANGE::Left ? -1.0f : 1.0f;
                engine::SetSliderByName(e, "DirectionChangeSlider", value, kRaceBranchFinger);
                lastBranchTry_ = now;
            }
        }
    }

    // The race signals' exits still armed on this track: stand off the nearest one ahead.
    const double v = braking_plan::ShownToMetres(ShownSpeed(e));
    // Stands for no limit: without an armed exit ahead the brake stays off and the throttle goes
    // to full.
    double allowed = 1.0e9;
    bool mustStop = false;
    if (ownTrack) {
        for (engine::Transform* child : ownTrack->transform().children()) {
            auto* props = child->gameObject().GetComponent<TriggerPropertiesForTrain>();
            if (!props || props->mTriggerState != eTRIGGER_STATE::TrainSignalAlertExitMP) {
                continue;
            }
            auto* box = child->gameObject().GetComponent<engine::BoxCollider>();
            const double ahead = child->position().z - at.z;
            if (!box || !box->enabled() || ahead < 0.0) {
                continue;
            }
            const double toStop = ahead - kStandOff;
            // An exit 100 m ahead leaves 80 m to stop, so the allowed speed is sqrt(2 * 1.2 * 80),
            // about 13.9 m/s. The minimum lets the nearest exit decide.
            allowed = std::min(allowed, braking_plan::SpeedToReach(0.0, kRacePlanDeceleration, toStop));
            mustStop = mustStop || toStop < 3.0;
        }
    }
    // The band is half a metre a second either side of the allowed speed: at 13.9 the brake goes
    // on above 14.4 and comes off below 13.4.
    HoldBrake(e, braking_plan::BrakeWanted(braking_, mustStop, v, allowed, 0.5, -0.5));
    if (!braking_) {
        SetThrottle(e, allowed - v > 1.0 ? 1.0f : 0.0f);
    }
    return true;
}
