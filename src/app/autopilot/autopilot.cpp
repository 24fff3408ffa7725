#include "app/autopilot/autopilot.h"

#include "app/autopilot/braking_plan.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/rail_vehicle.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_helpers.h"
#include "run/game_play_manager.h"
#include "state/global_variables.h"
#include "world/level_manager.h"
#include "world/pattern_manager.h"
#include "world/route_marker.h"
#include "world/trackside.h"
#include "world/train_collision_handler.h"
#include "world/train_movement_script.h"
#include "world/trigger_properties_for_train.h"

namespace {

// The autopilot's own fingers, apart from the mouse and the keyboard's.
constexpr int kThrottleFinger = 61;
constexpr int kBrakeFinger = 62;
constexpr int kBranchFinger = 63;
constexpr int kHornFinger = 64;

/// Comfortable deceleration the plan assumes for the brake (m/s^2); the real brake does better.
constexpr double kPlanDeceleration = 1.4;
constexpr double kSpeedMargin = 3.0; // speed units kept under a limit

using braking_plan::MetresToShown;
using braking_plan::ShownToMetres;
using braking_plan::SpeedToReach;

} // namespace

// Keeps the found text in `text` between calls, so the search by name is not repeated each frame.
// Only digits count and all others are skipped, so "85 km" reads as 8, then 85; a text without
// digits reads as 0.
int Autopilot::ReadNumber(engine::Ref<engine::Text>& text, const char* objectName) {
    // The HUD has one board of each name; it is looked up again only once it is gone or hidden,
    // which reads as the same "nothing shown" the lookup itself would give.
    if (!text || text->isDestroyed() || !text->gameObject().activeInHierarchy() ||
        text->gameObject().name != objectName) {
        engine::GameObject* o = gameObject().engine().Find(objectName);
        text = engine::Ref<engine::Text>(o ? o->GetComponent<engine::Text>() : nullptr);
        if (!text) {
            return 0;
        }
    }
    int value = 0;
    bool any = false;
    for (char c : text->text) {
        if (c >= '0' && c <= '9') {
            value = value * 10 + (c - '0');
            any = true;
        }
    }
    return any ? value : 0;
}

// Drops a request that changes almost nothing or comes within 0.25 s of the last accepted one.
// Dropped requests are not queued; Update simply asks again on later frames. throttle_ starts at
// -1, outside the slider values used here, so even a first request for 0 gets through.
void Autopilot::SetThrottle(float value) {
    const double now = engine::Time::unscaledTime();
    if (std::abs(value - throttle_) < 0.02f || now - lastThrottleChange_ < 0.25) {
        return;
    }
    if (engine::SetSliderByName(gameObject().engine(), "Accelerometer", value, kThrottleFinger)) {
        throttle_ = value;
        lastThrottleChange_ = now;
    }
}

// Acts only on a change: one press keeps the finger down until the matching release. If the helper
// fails, braking_ keeps its old value and the next call tries again.
void Autopilot::HoldBrake(bool hold) {
    if (hold == braking_) {
        return;
    }
    engine::Engine& e = gameObject().engine();
    const bool done =
        hold ? engine::PressByName(e, "BrakeButton", kBrakeFinger) : engine::ReleaseByName(e, "BrakeButton");
    if (done) {
        braking_ = hold;
        if (hold) {
            // Without this, throttle_ would still hold the value from before braking, and a later
            // request for the same value would be dropped as no change.
            throttle_ = 0.0f; // the brake moves the slider to 0 itself
        }
    }
}

void Autopilot::ChooseBranch() {
    GamePlayManager* gpm = GamePlayManager::Instance();
    if (!gpm || gpm->mDirectionToChange == eDIRECTION_TO_CHANGE::None || !gpm->PathChanger_obj) {
        return;
    }
    const double now = engine::Time::unscaledTime();
    // At most one swing every half second. The start value of -10 lets the first try through at
    // time 0.
    if (now - lastBranchTry_ < 0.5) {
        return;
    }
    // The lit entry of the switch the train is in tells which branch it wants.
    engine::Transform* entry = gpm->PathChanger_obj->transform().GetChild(0);
    if (!entry || !entry->gameObject().activeSelf()) {
        return; // already thrown
    }
    auto* props = entry->gameObject().GetComponent<TriggerPropertiesForTrain>();
    if (!props) {
        return;
    }
    // Left is the low end of the slider; any other armed direction swings it to the high end.
    const float value = props->ArmedDirection() == eDIRECTION_TO_CHANGE::Left ? -1.0f : 1.0f;
    engine::SetSliderByName(gameObject().engine(), "DirectionChangeSlider", value, kBranchFinger);
    // Noted whether or not the slider moved, so failed tries are spaced out too.
    lastBranchTry_ = now;
}

Autopilot::Plan Autopilot::MakePlan(double routeNow, float speed, int limit) {
    Plan plan;
    plan.targetSpeed = std::max(0.0, limit - kSpeedMargin);
    const double v = ShownToMetres(speed);
    const double lookAhead = v * v / (2.0 * kPlanDeceleration) + 80.0;
    engine::Engine& e = gameObject().engine();
    hornWanted_ = false;
    signalsLooked_ = false;
    for (RouteMarker* marker : e.FindObjectsOfType<RouteMarker>()) {
        const double ahead = marker->RouteDistance() - routeNow;
        if (ahead < -marker->length * 0.5 || ahead > lookAhead + 200.0) {
            continue;
        }
        auto* props = marker->gameObject().GetComponent<TriggerPropertiesForTrain>();
        if (!props) {
            continue;
        }
        if (props->mTriggerState == eTRIGGER_STATE::SpeedLimiter && ahead > 0.0) {
            // Be at the lower limit by the time the board is reached.
            const double allowed = std::max(0.0, props->SpeedLimit - kSpeedMargin);
            const double vAllowed = ShownToMetres(allowed);
            const double vHere = SpeedToReach(vAllowed, kPlanDeceleration, ahead - 10.0);
            plan.targetSpeed = std::min(plan.targetSpeed, MetresToShown(vHere));
        } else if (props->mTriggerState == eTRIGGER_STATE::Horn) {
            // Inside a horn zone (the boards before a crossing say where it starts and ends).
            auto* zone = marker->gameObject().GetComponent<engine::BoxCollider>();
            if (zone && zone->enabled() && std::abs(ahead) < marker->length * 0.5 - 2.0) {
                hornWanted_ = true;
            }
        } else if (props->mTriggerState == eTRIGGER_STATE::TrainSignalAlertExit) {
            // A signal still showing red: stop short of it and wait for green.
            auto* exitVolume = marker->gameObject().GetComponent<engine::BoxCollider>();
            if (exitVolume && exitVolume->enabled() && SignalShowsRed(marker->gameObject()) && ahead > 0.0) {
                const double toStop = ahead - 25.0;
                const double vStop = SpeedToReach(0.0, kPlanDeceleration, toStop);
                plan.targetSpeed = std::min(plan.targetSpeed, std::max(0.0, MetresToShown(vStop) - 2.0));
                if (toStop < 4.0) {
                    plan.mustStop = true;
                }
            }
        } else if (props->mTriggerState == eTRIGGER_STATE::StationStop) {
            auto* zone = marker->gameObject().GetComponent<engine::BoxCollider>();
            if (!zone || !zone->enabled()) {
                continue; // served already
            }
            // Creep to the middle of the zone and stop there.
            const double toStop = ahead;
            const double vStop = SpeedToReach(0.0, kPlanDeceleration, toStop - 4.0);
            plan.targetSpeed = std::min(plan.targetSpeed, std::max(0.0, MetresToShown(vStop) - 2.0));
            if (toStop < 6.0) {
                plan.mustStop = true;
            }
        }
    }
    return plan;
}

void Autopilot::Update() {
    if (tutorial_.Drive(gameObject().engine()) || race_.Drive(gameObject().engine())) {
        return;
    }
    GamePlayManager* gpm = GamePlayManager::Instance();
    TrainMovementScript* train = TrainMovementScript::Instance();
    if (!gpm || !train) {
        return;
    }
    auto* vehicle = train->gameObject().GetComponent<engine::RailVehicle>();
    if (!vehicle || !vehicle->onTrack()) {
        return; // placed on the rails by the first physics step
    }
    if (!started_) {
        started_ = true;
        startVehicleDistance_ = vehicle->distance();
        if (engine::GameObject* pos = gameObject().engine().Find("TrainPosition")) {
            if (auto* marker = pos->GetComponent<RouteMarker>()) {
                startRoute_ = marker->RouteDistance();
            }
        }
    }
    const int speed = ReadNumber(speedText_, "SpeedText");
    const int limit = ReadNumber(limitText_, "MaxSpeedText");
    topSpeed = std::max(topSpeed, speed);
    distanceKm = gpm->InGameDistance;
    if (GlobalVariables::mGameState != eGAME_STATE::GamePlay) {
        if (braking_) {
            HoldBrake(false);
        }
        return;
    }
    if (speed > limit && limit > 0) {
        limitsExceededSeconds += engine::Time::deltaTime();
    }
    ChooseBranch();
    SoundHorn(hornWanted_);

    const double routeNow = startRoute_ + (vehicle->distance() - startVehicleDistance_);
    const Plan plan = MakePlan(routeNow, static_cast<float>(speed), limit);
    const double target = plan.mustStop ? 0.0 : plan.targetSpeed;
    const double v = ShownToMetres(speed);
    const double vTarget = ShownToMetres(target);
    HoldBrake(braking_plan::BrakeWanted(braking_, plan.mustStop, v, vTarget, 0.6, 0.2));
    if (!braking_) {
        // Full power well below the target, a trickle near it, nothing at or above it.
        const double gap = vTarget - v;
        SetThrottle(gap > 1.5 ? 1.0f : gap > 0.3 ? 0.5f : 0.0f);
    }
}

// Pressed once on entering a zone and held until the plan no longer asks for it; a failed press or
// release is repeated next frame.
void Autopilot::SoundHorn(bool sound) {
    if (sound == horning_) {
        return;
    }
    engine::Engine& e = gameObject().engine();
    if (sound ? engine::PressByName(e, "HornButton", kHornFinger) : engine::ReleaseByName(e, "HornButton")) {
        horning_ = sound;
    }
}

bool Autopilot::SignalShowsRed(engine::GameObject& exitVolume) {
    // The signal whose exit this is: a driver sees its lamp. The signals are looked up once a
    // plan, however many exits lie ahead.
    engine::Engine& e = gameObject().engine();
    if (!signalsLooked_) {
        signalsLooked_ = true;
        handlers_ = e.FindObjectsOfType<TrainSignalHandler>();
        controllers_ = e.FindObjectsOfType<TrainSignalController>();
    }
    // The match is by object identity, not by name, so signals that share a name are not confused.
    for (TrainSignalHandler* signal : handlers_) {
        if (signal->_trainAlertExitCollider &&
            &signal->_trainAlertExitCollider->gameObject() == &exitVolume) {
            return signal->mCurrentSignal == e_TRAIN_SIGNAL::Red;
        }
    }
    for (TrainSignalController* signal : controllers_) {
        if (signal->_trainAlertExitCollider &&
            &signal->_trainAlertExitCollider->gameObject() == &exitVolume) {
            return signal->mCurrentSignal == e_TRAIN_SIGNAL::Red;
        }
    }
    return true; // an exit volume still armed belongs to a red signal
}

void Autopilot::Report(nlohmann::json& j) const {
    GamePlayManager* gpm = GamePlayManager::Instance();
    int crashes = 0;
    for (auto* handler : gameObject().engine().FindObjectsOfType<TrainCollisionHandler>(true)) {
        crashes += handler->crashes;
    }
    j["distance_km"] = std::round(distanceKm * 1000.0) / 1000.0;
    j["top_speed"] = topSpeed;
    j["stations"] = gpm ? gpm->stationsServed : 0;
    j["limits_exceeded_seconds"] = std::round(limitsExceededSeconds * 100.0) / 100.0;
    j["crashes"] = crashes;
    // These keys are left out altogether without a GamePlayManager, while "stations" is then
    // reported as 0.
    if (gpm) {
        j["horns_sounded"] = gpm->hornsSounded;
        j["horns_missed"] = gpm->hornsMissed;
        j["signals_run"] = gpm->signalsRun;
    }
    // Comes from the level in level mode and from the pattern manager otherwise; it stays 0 if the
    // one needed does not exist.
    int sections = 0;
    if (levelManager::LevelMode) {
        if (auto* levels = levelManager::mee()) {
            sections = levels->tracknum;
        }
        j["stations_in_level"] = levelManager::NumofStations;
    } else if (auto* patterns = PatternManager::Instance()) {
        sections = patterns->sectionsLaid + 1;
    }
    j["sections"] = sections;
}
