/*
 * Draws driving hints on the HUD from the train's position along the line. Each LateUpdate works
 * out that position with RouteNow, gathers the line's trigger zones into zones_ and lets the
 * platform, stop and warning methods pick from that list, so it must be filled before they run.
 * The warning panel shows one message at a time, and a standing notice comes before signal and
 * horn warnings. The two static camera functions share cameraHeld_ with LateUpdate, so that a
 * skipped or shortened trackside view is matched with its exit.
 */
#include "world/driving_aids.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/rail_vehicle.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/meshes/primitives.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "run/game_play_manager.h"
#include "state/global_variables.h"
#include "state/prefs.h"
#include "world/route_marker.h"
#include "world/signals.h"
#include "world/station_overrun_watch.h"
#include "world/train_movement_script.h"
#include "world/trigger_properties_for_train.h"

engine::Ref<DrivingAids> DrivingAids::instance_;

namespace {

const glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const glm::vec4 kGo{0.45f, 0.95f, 0.5f, 1.0f};
const glm::vec4 kGold{0.97f, 0.78f, 0.25f, 1.0f};
const glm::vec4 kStopPanel{0.75f, 0.22f, 0.17f, 0.92f};
const glm::vec4 kSlatePanel{0.12f, 0.16f, 0.22f, 0.88f};

constexpr const char* kStopMarkerName = "StopMarker";

// Rounds to whole metres and turns negative distances into 0, so 149.6 reads "150 m" and -3 reads
// "0 m".
std::string Metres(double m) {
    return std::to_string(static_cast<long>(std::lround(std::max(0.0, m)))) + " m";
}

// Runs every frame for the HUD parts, so it touches an object only when its state has to change.
// An empty reference is ignored.
void Show(const engine::Ref<engine::GameObject>& o, bool on) {
    if (o && o->activeSelf() != on) {
        o->SetActive(on);
    }
}

/// A zone still waiting for the train: its object is on and its volume armed.
bool Armed(engine::GameObject& o) {
    // The active test covers the parents too, so a zone inside a switched-off section counts as
    // unarmed, as does one without a box volume.
    auto* box = o.GetComponent<engine::BoxCollider>();
    return o.activeInHierarchy() && box && box->enabled();
}

/// The switch entry the train is in, while its choice is still open.
bool SwitchChoicePending(const GamePlayManager& gpm) {
    if (gpm.mDirectionToChange == eDIRECTION_TO_CHANGE::None || !gpm.PathChanger_obj) {
        return false;
    }
    // The path changer's first child is taken as the switch entry, and its active state tells
    // whether the choice is open, so the order of the children matters.
    engine::Transform* entry = gpm.PathChanger_obj->transform().GetChild(0);
    return entry && entry->gameObject().activeSelf();
}

/// Which side of the line a station's platform is on, from its side volume.
bool PlatformOnLeft(engine::GameObject& stopZone) {
    engine::Transform* group = stopZone.transform().parent();
    if (!group) {
        return true;
    }
    // Searches the stop zone's siblings. One right-side trigger settles it; with none found, or no
    // parent at all, the answer falls back to left.
    for (int i = 0; i < group->childCount(); ++i) {
        auto* props = group->GetChild(i)->gameObject().GetComponent<TriggerPropertiesForTrain>();
        if (props && props->mTriggerState == eTRIGGER_STATE::RightTrainStationTrigger) {
            return false;
        }
    }
    return true;
}

/// A yellow board on a post at the platform edge and a line across the platform: the engine's
/// nose at the board is the middle of the stop zone.
void BuildStopMarker(engine::Engine& e, engine::GameObject& stopZone) {
    // The four meshes are built on the first call and shared by later markers. They do not depend
    // on the platform's side; only the positions below do.
    static const auto post = std::make_shared<const engine::MeshData>(
        engine::meshes::BoxBetween({-0.08f, 0.0f, -0.08f}, {0.08f, 3.4f, 0.08f}, {0.2f, 0.2f, 0.22f, 1.0f}));
    static const auto board = std::make_shared<const engine::MeshData>(
        engine::meshes::Box({1.8f, 1.1f, 0.1f}, {1.0f, 1.0f, 1.0f, 1.0f}));
    static const auto band = std::make_shared<const engine::MeshData>(
        engine::meshes::Box({1.4f, 0.24f, 0.14f}, {0.08f, 0.08f, 0.1f, 1.0f}));
    static const auto line = std::make_shared<const engine::MeshData>(
        engine::meshes::BoxBetween({-2.5f, 0.0f, -0.2f}, {2.5f, 0.03f, 0.2f}, {1.0f, 1.0f, 1.0f, 1.0f}));
    // Mirrors the sideways offsets. On a left platform the marker sits at x = -2.6 and its line
    // another -2.0 from there, so the line is centred at -4.6 and, being 5 wide, covers -7.1 to
    // -2.1 in the zone's space.
    const float side = PlatformOnLeft(stopZone) ? -1.0f : 1.0f;

    engine::GameObject* marker = e.CreateObject(kStopMarkerName, &stopZone.transform());
    marker->transform().localPosition = {side * 2.6f, 0.9f, 0.0f};
    engine::Material dark;
    marker->AddComponent<engine::MeshRenderer>(post, dark);
    engine::Material yellow;
    yellow.color = kGold;
    yellow.emissive = {0.97f, 0.78f, 0.25f};
    yellow.emissiveStrength = 0.6f;
    engine::GameObject* face = e.CreateObject("StopBoard", &marker->transform());
    face->transform().localPosition = {0.0f, 3.6f, 0.0f};
    face->AddComponent<engine::MeshRenderer>(board, yellow);
    engine::GameObject* bar = e.CreateObject("StopBand", &face->transform());
    bar->AddComponent<engine::MeshRenderer>(band, dark);
    engine::GameObject* stripe = e.CreateObject("StopLine", &marker->transform());
    stripe->transform().localPosition = {side * 2.0f, 0.0f, 0.0f};
    stripe->AddComponent<engine::MeshRenderer>(line, yellow);
}

} // namespace

bool DrivingAids::Enabled() {
    // Asked every frame: read from the store again only once something was set.
    static prefs::KeptInt setting(keys::DrivingAids);
    return setting.Get() != 0;
}

// More than a query: a true answer also records the skipped cut in cameraHeld_, which
// TakeHeldCameraExit uses up later. Call it only when a camera is really about to cut in.
bool DrivingAids::HoldTracksideCamera() {
    DrivingAids* aids = instance_.get();
    GamePlayManager* gpm = GamePlayManager::Instance();
    if (!aids || !gpm || !Enabled() || !SwitchChoicePending(*gpm)) {
        return false;
    }
    aids->cameraHeld_ = true;
    return true;
}

// Reading the flag clears it, so the exit after this one is handled normally unless another cut
// has been held.
bool DrivingAids::TakeHeldCameraExit() {
    DrivingAids* aids = instance_.get();
    if (!aids || !aids->cameraHeld_) {
        return false;
    }
    aids->cameraHeld_ = false;
    return true;
}

void DrivingAids::Awake() {
    instance_ = this;
}

void DrivingAids::OnDestroy() {
    // A newer instance may already have taken the reference in its Awake, and the end of an older
    // one must not empty it.
    if (instance_.get() == this) {
        instance_.reset();
    }
}

// Converts the vehicle's own distance to the scale the route markers use. Returns false and leaves
// `route` unchanged while there is no train, no vehicle or no track under it. Example: put down at
// vehicle distance 500 with the start marker at 40, a train now at 620 is at 40 + (620 - 500) =
// 160.
bool DrivingAids::RouteNow(double& route) {
    TrainMovementScript* train = TrainMovementScript::Instance();
    auto* vehicle = train ? train->gameObject().GetComponent<engine::RailVehicle>() : nullptr;
    if (!vehicle || !vehicle->onTrack()) {
        return false;
    }
    // The line's distances are measured from where the train was put down.
    if (!placed_) {
        // The origin is taken once, on the first call that finds the train on the track. Without a
        // "TrainPosition" object carrying a marker, startRoute_ stays 0.
        placed_ = true;
        startVehicleDistance_ = vehicle->distance();
        if (engine::GameObject* pos = gameObject().engine().Find("TrainPosition")) {
            if (auto* marker = pos->GetComponent<RouteMarker>()) {
                startRoute_ = marker->RouteDistance();
            }
        }
    }
    route = startRoute_ + (vehicle->distance() - startVehicleDistance_);
    return true;
}

void DrivingAids::LateUpdate() {
    GamePlayManager* gpm = GamePlayManager::Instance();
    double route = 0.0;
    // RouteNow comes before the game-state test, so the origin is recorded as soon as the train is
    // on the track. With the tests swapped, it would wait for the first frame of play.
    const bool driving = gpm && RouteNow(route) && GlobalVariables::mGameState == eGAME_STATE::GamePlay;
    const bool on = Enabled();
    zones_.clear();
    for (RouteMarker* marker : gameObject().engine().FindObjectsOfType<RouteMarker>()) {
        if (auto* props = marker->gameObject().GetComponent<TriggerPropertiesForTrain>()) {
            zones_.push_back({marker, props, Armed(marker->gameObject()), marker->RouteDistance()});
        }
    }
    // Platform markers follow the setting alone and can stand before driving starts; the distance
    // readout also needs a valid route.
    MarkPlatforms(on);
    ShowNextStop(on && driving, route);
    // What keeps the train from going on is said whether the aids are on or not.
    const std::string notice = driving ? StandingNotice() : std::string();
    if (!notice.empty()) {
        ShowText(warningPanel, warningText, notice, true);
    } else {
        ShowWarning(on && driving, route);
    }
    const bool pending = on && gpm && SwitchChoicePending(*gpm);
    ShowBranch(pending && driving);
    // A trackside view that cut in before the switch was armed gives way to the driver's camera.
    if (pending && gpm->isStaticCamera) {
        cameraHeld_ = false; // this exit is a real one
        gpm->OnStaticCameraExit();
        cameraHeld_ = true; // and the spot's own exit volume, still ahead, has nothing to undo
    }
    zones_.clear(); // objects may be gone by the next frame
}

void DrivingAids::MarkPlatforms(bool on) {
    engine::Engine& e = gameObject().engine();
    for (const Zone& zone : zones_) {
        if (zone.props->mTriggerState != eTRIGGER_STATE::StationStop) {
            continue;
        }
        engine::GameObject& stop = zone.marker->gameObject();
        engine::Transform* marker = nullptr;
        // The marker is found again by its name, so BuildStopMarker has to use the same constant.
        // With another name, a new marker would be built every frame.
        for (int i = 0; i < stop.transform().childCount(); ++i) {
            if (stop.transform().GetChild(i)->gameObject().name == kStopMarkerName) {
                marker = stop.transform().GetChild(i);
            }
        }
        // A marker whose zone is disarmed is hidden, not destroyed, and returns if the zone is
        // armed again.
        const bool wanted = on && zone.armed;
        if (!marker && wanted) {
            BuildStopMarker(e, stop);
        } else if (marker && marker->gameObject().activeSelf() != wanted) {
            marker->gameObject().SetActive(wanted);
        }
    }
}

// Picks the nearest armed stop whose far edge is not yet behind the train. Example: a zone at 1000
// with length 40 and the train at 960 give a middle of 40 and a start of 20, so the text is "40
// m". From 980 on it reads "Stop now", and past 1020 the zone is skipped.
void DrivingAids::ShowNextStop(bool on, double route) {
    bool found = false;
    double toMiddle = 0.0;
    double toStart = 0.0;
    if (on) {
        for (const Zone& zone : zones_) {
            if (zone.props->mTriggerState != eTRIGGER_STATE::StationStop || !zone.armed) {
                continue;
            }
            const double middle = zone.route - route;
            const double half = zone.marker->length * 0.5;
            if (middle + half < 0.0 || (found && middle >= toMiddle)) {
                continue; // behind the train, or further than one already found
            }
            found = true;
            toMiddle = middle;
            toStart = middle - half;
        }
    }
    Show(nextStopPanel, found);
    if (!found || !nextStopText) {
        return;
    }
    if (toStart <= 0.0) {
        nextStopText->text = "Stop now";
        nextStopText->color = kGo;
    } else {
        nextStopText->text = Metres(toMiddle);
        nextStopText->color = kWhite;
    }
}

void DrivingAids::ShowWarning(bool on, double route) {
    std::string text;
    bool stop = false;
    if (on) {
        // Each value is both the range limit and the best distance so far. It starts at the
        // announcement distance and shrinks with each nearer hit, so the zones may come in any
        // order.
        double nearestSignal = kSignalWarningMetres;
        double nearestHorn = kHornWarningMetres;
        for (const Zone& zone : zones_) {
            if (!zone.armed) {
                continue;
            }
            const TriggerPropertiesForTrain* props = zone.props;
            const double ahead = zone.route - route;
            // SignalIsRed searches the scene, so it is asked last, for armed signals ahead and in
            // range. A hit overwrites a horn text found earlier, and `stop` blocks later ones, so
            // red wins in either order.
            if (props->mTriggerState == eTRIGGER_STATE::TrainSignalAlertExit && ahead > 0.0 &&
                ahead <= nearestSignal && SignalIsRed(zone.marker->gameObject())) {
                nearestSignal = ahead;
                text = "Red signal ahead: " + Metres(ahead);
                stop = true;
            } else if (props->mTriggerState == eTRIGGER_STATE::Horn && !stop) {
                // Counts to the near edge of the zone: a horn zone at 500 with length 60 and the
                // train at 400 give 100 - 30 = 70 metres. Once inside, the result is no longer
                // positive and the countdown ends.
                const double toStart = ahead - zone.marker->length * 0.5;
                if (toStart > 0.0 && toStart <= nearestHorn) {
                    nearestHorn = toStart;
                    text = "Sound the horn in " + Metres(toStart);
                }
            }
        }
        // The rule's own flag: the train is in a horn zone and the horn has not counted yet.
        const GamePlayManager* gpm = GamePlayManager::Instance();
        // Replaces a countdown to another horn zone, but not a red signal.
        if (!stop && gpm && gpm->mb_HornEnabled) {
            text = "Sound the horn";
        }
    }
    ShowText(warningPanel, warningText, text, stop);
}

void DrivingAids::ShowText(const engine::Ref<engine::GameObject>& panel,
                           const engine::Ref<engine::Text>& label, const std::string& text, bool stop) {
    // An empty text hides the panel; the label and colours keep their last values until there is a
    // new text.
    Show(panel, !text.empty());
    if (text.empty()) {
        return;
    }
    if (label) {
        label->text = text;
        label->color = stop ? kWhite : kGold;
    }
    if (panel) {
        if (auto* image = panel->GetComponent<engine::Image>()) {
            image->color = stop ? kStopPanel : kSlatePanel;
        }
    }
}

std::string DrivingAids::StandingNotice() const {
    engine::Engine& e = gameObject().engine();
    // Standing at the buffers says the most: there is no way on but back.
    TrainMovementScript* train = TrainMovementScript::Instance();
    const auto* vehicle = train ? train->gameObject().GetComponent<engine::RailVehicle>() : nullptr;
    if (vehicle && vehicle->atDeadEnd()) {
        return kEndOfLine;
    }
    // The first watch that reports an overrun is enough, as the message is the same for all of
    // them.
    for (const StationOverrunWatch* watch : e.FindObjectsOfType<StationOverrunWatch>()) {
        if (watch->Overrun()) {
            return StationOverrunWatch::kMessage;
        }
    }
    return {};
}

void DrivingAids::ShowBranch(bool on) {
    const GamePlayManager* gpm = GamePlayManager::Instance();
    // Turning a switched-off hint into None lets the lines below clear the arrows, panel and text
    // with the same tests that show them.
    const eDIRECTION_TO_CHANGE armed = on && gpm ? gpm->mDirectionToChange : eDIRECTION_TO_CHANGE::None;
    Show(branchLeft, armed == eDIRECTION_TO_CHANGE::Left);
    Show(branchRight, armed == eDIRECTION_TO_CHANGE::Right);
    Show(branchPanel, armed != eDIRECTION_TO_CHANGE::None);
    if (branchText) {
        branchText->text = armed == eDIRECTION_TO_CHANGE::Left    ? "Switch: slide to the left branch"
                           : armed == eDIRECTION_TO_CHANGE::Right ? "Switch: slide to the right branch"
                                                                  : "";
    }
}

// Finds the signal that owns this volume by comparing object addresses, first among the handlers
// and then among the controllers. The first match decides.
bool DrivingAids::SignalIsRed(engine::GameObject& exitVolume) const {
    engine::Engine& e = gameObject().engine();
    for (TrainSignalHandler* signal : e.FindObjectsOfType<TrainSignalHandler>()) {
        if (signal->_trainAlertExitCollider &&
            &signal->_trainAlertExitCollider->gameObject() == &exitVolume) {
            return signal->mCurrentSignal == e_TRAIN_SIGNAL::Red;
        }
    }
    for (TrainSignalController* signal : e.FindObjectsOfType<TrainSignalController>()) {
        if (signal->_trainAlertExitCollider &&
            &signal->_trainAlertExitCollider->gameObject() == &exitVolume) {
            return signal->mCurrentSignal == e_TRAIN_SIGNAL::Red;
        }
    }
    return true; // an armed exit volume with no signal found still means stop
}
