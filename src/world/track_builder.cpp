#include "world/track_builder.h"

#include <cmath>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rail_piece.h"
#include "state/content.h"
#include "state/section_content.h"
#include "world/level_manager.h"
#include "world/line_features.h"
#include "world/pattern_manager.h"
#include "world/route_marker.h"
#include "world/sky_box_controller.h"
#include "world/station_overrun_watch.h"
#include "world/track_change_handler.h"
#include "world/track_changer_indicator.h"
#include "world/train_collision_handler.h"
#include "world/trigger_properties_for_train.h"
#include "world/world_visuals.h"

namespace {

constexpr float kTriggerWidth = 6.0f;
constexpr float kTriggerHeight = 6.0f;
constexpr double kGeneratorAt = 160.0;
constexpr double kSkyBeforeGenerator = 8.0;
// The buffers reach this far back from the stop's frame: set it back so they meet the train's
// front where the rails end.
constexpr float kBufferSetBack = 0.6f;
// What a route piece is when its entry leaves a number out.
constexpr float kDefaultStraight = 100.0f;
constexpr float kDefaultArcRadius = 500.0f;
constexpr float kDefaultTriggerLength = 2.0f;

// Lists only the kinds that content may name; the station and switch kinds are set directly by
// AddStation and AddSwitch. The match is case-sensitive. An unknown name is logged and gives None,
// and the volume is still built.
eTRIGGER_STATE KindFromName(const std::string& name) {
    static const std::pair<const char*, eTRIGGER_STATE> kNames[] = {
        {"SpeedLimiter", eTRIGGER_STATE::SpeedLimiter},
        {"Horn", eTRIGGER_STATE::Horn},
        {"HornGateClose", eTRIGGER_STATE::HornGateClose},
        {"TrainSignalAlert", eTRIGGER_STATE::TrainSignalAlert},
        {"TrainSignalAlertExit", eTRIGGER_STATE::TrainSignalAlertExit},
        {"StaticCameraEntry", eTRIGGER_STATE::StaticCameraEntry},
        {"StaticCameraExit", eTRIGGER_STATE::StaticCameraExit},
        {"TunnelStaticCameraEntry", eTRIGGER_STATE::TunnelStaticCameraEntry},
        {"TunnelStaticCameraExit", eTRIGGER_STATE::TunnelStaticCameraExit},
        {"AITrainStart", eTRIGGER_STATE::AITrainStart},
        {"AICarStart", eTRIGGER_STATE::AICarStart},
    };
    for (const auto& [n, k] : kNames) {
        if (name == n) {
            return k;
        }
    }
    engine::Log("game")->warn("unknown trigger kind '{}' in the track content", name);
    return eTRIGGER_STATE::None;
}

// Unlike KindFromName, this gives None for an unknown name without logging it.
eDIRECTION_TO_CHANGE DirectionFromName(const std::string& name) {
    if (name == "Left") {
        return eDIRECTION_TO_CHANGE::Left;
    }
    if (name == "Right") {
        return eDIRECTION_TO_CHANGE::Right;
    }
    return eDIRECTION_TO_CHANGE::None;
}

void PlaceAt(engine::GameObject& o, const engine::TrackPose& pose) {
    o.transform().SetPosition(pose.position);
    o.transform().SetRotation(pose.rotation);
}

} // namespace

TrackBuilder::TrackBuilder(engine::Engine& engine) : engine_(engine) {}

// The level page reads the file too, so the table lives beside the content reader.
static_assert(TrackBuilder::kMaxSectionLength == content::kMaxSectionLength);

std::span<const content::Rule> TrackBuilder::ContentRules() {
    return content::SectionRules();
}

std::string TrackBuilder::CheckLengths(const nlohmann::json& doc) {
    return content::CheckSectionLengths(doc);
}

// Held in a static, so all builders share one copy and the file is read once. Without a "sections"
// key the list is empty and SectionCount gives 0.
const nlohmann::json& TrackBuilder::Sections() {
    static const nlohmann::json sections = content::Load("sections.json", ContentRules(), &CheckLengths)
                                               .json.value("sections", nlohmann::json::array());
    return sections;
}

int TrackBuilder::SectionCount() {
    return static_cast<int>(Sections().size());
}

// The object's frame is the start of the piece; callers take the far end from
// RailPiece::PoseAt(length) and chain the next piece there. The sign of the radius picks the side,
// negative for left as AddSwitch uses it, and straights pass 0.
engine::GameObject* TrackBuilder::AddPiece(engine::Transform* parent, const engine::TrackPose& at,
                                           engine::RailKind kind, float length, float radius,
                                           const std::string& name) {
    engine::GameObject* o = engine_.CreateObject(name, parent);
    PlaceAt(*o, at);
    o->AddComponent<engine::RailPiece>(kind, length, radius);
    return o;
}

// The pose is the middle of the volume, not its near edge: a depth of 40 reaches 20 m to either
// side of it. A caller that wants a volume to begin at a certain distance has to add half the
// depth, as AddStation does.
engine::GameObject* TrackBuilder::AddTrigger(engine::Transform* parent, const engine::TrackPose& at,
                                             float depth, const std::string& name, double routeDistance) {
    engine::GameObject* o = engine_.CreateObject(name, parent);
    auto* marker = o->AddComponent<RouteMarker>();
    marker->routeDistance = routeDistance;
    marker->length = depth;
    // Build sets building_ before it lays anything, so each volume is marked with the section it
    // belongs to.
    marker->section = building_;
    PlaceAt(*o, at);
    // Raised by half its height so that the box stands on the rail frame instead of being sunk
    // halfway into it. The depth has a floor of 0.5, while the marker keeps the depth that was
    // asked for.
    auto* box =
        o->AddComponent<engine::BoxCollider>(glm::vec3(0.0f, kTriggerHeight * 0.5f, 0.0f),
                                             glm::vec3(kTriggerWidth, kTriggerHeight, std::max(depth, 0.5f)));
    box->isTrigger = true;
    return o;
}

// Takes the last stretch that starts at or before d, which relies on the route being in ascending
// order of start. With stretches at 0, 100 and 176, d = 150 picks the second and asks for 50 m
// along it. Distances off either end go to the first or last piece as a value outside its length,
// and an empty route gives a default pose.
engine::TrackPose TrackBuilder::PoseAlongRoute(const std::vector<RouteStretch>& route, double d) {
    if (route.empty()) {
        return {};
    }
    const RouteStretch* stretch = &route.front();
    for (const auto& r : route) {
        if (r.start <= d) {
            stretch = &r;
        }
    }
    return stretch->piece->PoseAt(static_cast<float>(d - stretch->start));
}

// Builds both branches at the current end of the line, but adds only the one the line follows to
// section.route. pose and d come back at the end of that branch, so Build carries on from there
// without knowing which it was.
void TrackBuilder::AddSwitch(BuiltSection& section, const nlohmann::json& desc, engine::TrackPose& pose,
                             double& d, int number) {
    const float offset = desc.value("offset", 4.5f);
    const float radius = desc.value("radius", 320.0f);
    const float siding = desc.value("siding", 160.0f);
    const eDIRECTION_TO_CHANGE dir = DirectionFromName(desc.value("direction", std::string("Left")));
    // Any direction other than Left, None included, curves to the right.
    const float side = dir == eDIRECTION_TO_CHANGE::Left ? -1.0f : 1.0f;
    // An S-curve of two equal arcs moves the line sideways by `offset`.
    const float theta = std::acos(1.0f - offset / (2.0f * radius));
    // One arc shifts the line by radius * (1 - cos theta), so two of them give the offset when cos
    // theta is 1 - offset / (2 * radius). With offset 4.5 and radius 320 each arc is about 38 m
    // long.
    const float arcLength = radius * theta;

    engine::GameObject* sw =
        engine_.CreateObject("Switch-" + std::to_string(number), &section.root->transform());
    PlaceAt(*sw, pose);
    auto* handler = sw->AddComponent<TrackChangeHandler>();

    // Child 0: the entry volume with its arrows, gone once the switch is thrown.
    engine::GameObject* entry = AddTrigger(&sw->transform(), PoseAlong(section, std::max(0.0, d - 70.0)),
                                           40.0f, "SwitchEntry", std::max(0.0, d - 70.0));
    // Centred 70 m before the points and 40 m deep, the volume covers the stretch from 90 to 50 m
    // before them; for points at 200 that is 110 to 150. Near the start of a section the centre is
    // held at 0.
    entry->GetComponent<engine::BoxCollider>()->SetEnabled(false); // armed by its own start
    auto* props = entry->AddComponent<TriggerPropertiesForTrain>();
    props->mTriggerState = eTRIGGER_STATE::DirectionChangeEnable;
    props->mDirection = dir;
    if (desc.contains("fake")) {
        props->mb_IsFakeDirectionAvalaiable = true;
        props->mFakeDirection = DirectionFromName(desc["fake"].get<std::string>());
    }
    auto* indicator = entry->AddComponent<TrackChangerIndicator>();
    indicator->_script = props;
    WorldVisuals::SwitchArrows(engine_, *entry, *indicator);

    // The rails of each branch go under its own group, and these two groups are what the handler
    // is given; a piece with the wrong parent would count with the other branch.
    engine::GameObject* through = engine_.CreateObject("CurrentTrack", &sw->transform());
    engine::GameObject* diverging = engine_.CreateObject("NewTrack", &sw->transform());
    handler->_CurrentTrack = through;
    handler->_NewTrack = diverging;

    // A switch that stays on its through rails carries the line straight on; its diverging rails
    // are a short spur ending at a buffer stop, so leaving the switch alone is the right choice.
    const bool stayThrough = desc.value("take", std::string("diverging")) == "through";
    // Has to come after the record's values were written to props, since it overrides them.
    if (stayThrough) {
        props->mDirection = eDIRECTION_TO_CHANGE::None; // only the straight-on arrow lights up
        props->mb_IsFakeDirectionAvalaiable = false;    // and no choice can throw it
    }

    engine::GameObject* first =
        AddPiece(&diverging->transform(), pose, engine::RailKind::Arc, arcLength, side * radius, "Curve-1");
    const engine::TrackPose mid = first->GetComponent<engine::RailPiece>()->PoseAt(arcLength);
    // Bends the other way by the same angle, so the curve ends parallel to the line it left, moved
    // sideways by the offset.
    engine::GameObject* second =
        AddPiece(&diverging->transform(), mid, engine::RailKind::Arc, arcLength, -side * radius, "Curve-2");
    const engine::TrackPose curveEnd = second->GetComponent<engine::RailPiece>()->PoseAt(arcLength);
    WorldVisuals::Track(engine_, *first);
    WorldVisuals::Track(engine_, *second);

    if (stayThrough) {
        // The reach of the S-curve measured along the through line, so that both branches end
        // level with each other. With the defaults it is 2 * 320 * sin(0.1187), about 75.8 m,
        // against 75.9 m along the curve.
        const float straightOn = 2.0f * radius * std::sin(theta);
        engine::GameObject* line =
            AddPiece(&through->transform(), pose, engine::RailKind::Straight, straightOn, 0.0f, "Through");
        engine::GameObject* spur =
            AddPiece(&diverging->transform(), curveEnd, engine::RailKind::Straight, siding, 0.0f, "Siding");
        WorldVisuals::BufferStop(engine_, diverging->transform(),
                                 spur->GetComponent<engine::RailPiece>()->PoseAt(siding));
        WorldVisuals::Track(engine_, *line);
        WorldVisuals::Track(engine_, *spur);
        auto* rail = line->GetComponent<engine::RailPiece>();
        // Only the through rail joins the route, so no distance along the section ever falls on
        // the spur.
        section.route.push_back({d, rail});
        pose = rail->PoseAt(straightOn);
        d += straightOn;
    } else {
        // Here the siding lies on the through branch and starts at the points, while the line goes
        // on from the end of the curve.
        engine::GameObject* sidingPiece =
            AddPiece(&through->transform(), pose, engine::RailKind::Straight, siding, 0.0f, "Siding");
        // A parked wagon at the end of the siding: taking the wrong branch is a crash.
        const engine::TrackPose wagonAt =
            sidingPiece->GetComponent<engine::RailPiece>()->PoseAt(siding - 12.0f);
        engine::GameObject* wagon = engine_.CreateObject("ParkedWagon", &through->transform());
        PlaceAt(*wagon, wagonAt);
        wagon->tag = "Obstacle";
        // The box is 14 m long around a frame 12 m before the end, so with the default siding of
        // 160 it fills 141 to 155. On a siding of 20 it would begin 1 m past the points.
        wagon->AddComponent<engine::BoxCollider>(glm::vec3(0.0f, 2.0f, 0.0f), glm::vec3(3.0f, 4.0f, 14.0f));
        WorldVisuals::Obstacle(engine_, *wagon);
        WorldVisuals::Track(engine_, *sidingPiece);
        // The curve enters the route as two stretches because a lookup hands its distance to a
        // single piece; the second has to start exactly one arc length after the first.
        section.route.push_back({d, first->GetComponent<engine::RailPiece>()});
        section.route.push_back({d + arcLength, second->GetComponent<engine::RailPiece>()});
        pose = curveEnd;
        d += 2.0 * arcLength;
    }

    // Exit volume past the curve, on the line the train should be on.
    engine::GameObject* exitVolume = AddTrigger(&sw->transform(), pose, 2.0f, "SwitchExit", d);
    auto* exitProps = exitVolume->AddComponent<TriggerPropertiesForTrain>();
    exitProps->mTriggerState = eTRIGGER_STATE::DirectionChangeDisable;
    // Copied from the entry rather than from dir, so that a switch that stays through carries None
    // on both volumes.
    exitProps->mDirection = props->mDirection;
    TrackInfo info;
    info.trackChanger = handler;
    info.startCollider = entry;
    // Build calls this in route order, so the list holds the switches in the order the train meets
    // them.
    section.pattern->_scrTrackChange.push_back(info);
}

// `at` is where the platform begins and length runs forward from it: the defaults 100 and 90 give
// a stop zone from 100 to 190, centred at 145.
void TrackBuilder::AddStation(BuiltSection& section, const nlohmann::json& desc) {
    const double at = desc.value("at", 100.0);
    const float length = desc.value("length", 90.0f);
    // Any value other than Right means left, the reverse of a switch, where anything but Left goes
    // right.
    const bool left = desc.value("side", std::string("Left")) != "Right";
    // Everything of the station hangs under one group, which a level can hide.
    engine::GameObject* group = engine_.CreateObject("Station", &section.root->transform());
    section.pattern->stationGroup = group;
    engine::Transform* root = &group->transform();

    // Lies 150 m before the platform, held at the section's start when there is less room: a
    // station at 100 has it at 0.
    engine::GameObject* side = AddTrigger(root, PoseAlong(section, std::max(0.0, at - 150.0)), 2.0f,
                                          "StationSide", std::max(0.0, at - 150.0));
    side->AddComponent<TriggerPropertiesForTrain>()->mTriggerState =
        left ? eTRIGGER_STATE::LeftTrainStationTrigger : eTRIGGER_STATE::RightTrainStationTrigger;

    // Centred on the platform with the whole length as depth, so the box matches the zone.
    // StationOverrunWatch measures half a zone length from this same centre, so moving the volume
    // would shift the point where an overrun begins.
    engine::GameObject* stop =
        AddTrigger(root, PoseAlong(section, at + length * 0.5), length, "StationStop", at + length * 0.5);
    stop->AddComponent<TriggerPropertiesForTrain>()->mTriggerState = eTRIGGER_STATE::StationStop;

    engine::GameObject* stopPoint = engine_.CreateObject("StationStopPoint", root);
    PlaceAt(*stopPoint, PoseAlong(section, at + length * 0.5));
    // Stands 2 m past the far end of the stop zone, outside its box.
    engine::GameObject* blocker = engine_.CreateObject("StationRoadBlocker", root);
    PlaceAt(*blocker, PoseAlong(section, at + length + 2.0));

    section.pattern->_StationInfo._StationTrigger = stop->GetComponent<engine::BoxCollider>();
    auto* overrun = group->AddComponent<StationOverrunWatch>();
    overrun->stopZone = stop->GetComponent<engine::BoxCollider>();
    overrun->zoneLength = length;
    section.pattern->_StationInfo._StationStopPoint = stopPoint;
    section.pattern->_StationInfo._StationRoadBlocker = blocker;

    engine::GameObject* platform = engine_.CreateObject("Platform", root);
    PlaceAt(*platform, PoseAlong(section, at + length * 0.5));
    WorldVisuals::Platform(engine_, *platform, length, left, desc.value("name", std::string("Station")));
    const int passengers = desc.value("passengers", 4);
    for (int i = 0; i < passengers; ++i) {
        engine::GameObject* p = engine_.CreateObject("Passenger", root);
        // Spreads the passengers evenly, leaving 10 m free at each end. With at 100, length 90 and
        // 4 passengers each has a slot of 17.5 m and stands in its middle: 118.75, 136.25, 153.75
        // and 171.25.
        const double along = at + 10.0 + (length - 20.0) * (i + 0.5) / std::max(1, passengers);
        engine::TrackPose pose = PoseAlong(section, along);
        // The sideways step follows the rail's own rotation, so passengers stay beside the track,
        // on the platform's side, where the line is curved or turned.
        const glm::vec3 right = pose.rotation * glm::vec3(1, 0, 0);
        pose.position += right * (left ? -4.5f : 4.5f) + glm::vec3(0.0f, 1.0f, 0.0f);
        PlaceAt(*p, pose);
        WorldVisuals::Passenger(engine_, *p, i);
        LineFeatures::DecoratePassenger(*p, i);
        // Stores the position relative to the station group, so it has to come after PlaceAt has
        // moved the passenger there.
        section.pattern->_characterInfo.push_back(
            {engine::Ref<engine::GameObject>(p), p->transform().localPosition});
    }
    section.stations += 1;
}

void TrackBuilder::LayRoute(BuiltSection& section, const nlohmann::json& desc,
                            const engine::TrackPose& start) {
    engine::TrackPose pose = start;
    double d = 0.0;
    int pieceNumber = 0;
    int switchNumber = 0;
    for (const auto& item : desc.value("route", nlohmann::json::array())) {
        if (item.contains("switch")) {
            AddSwitch(section, item["switch"], pose, d, switchNumber++);
            continue;
        }
        const bool arc = item.contains("arc");
        const float length = arc ? item["arc"].get<float>() : item.value("straight", kDefaultStraight);
        const float radius = arc ? item.value("radius", kDefaultArcRadius) : 0.0f;
        engine::GameObject* piece = AddPiece(&section.root->transform(), pose,
                                             arc ? engine::RailKind::Arc : engine::RailKind::Straight, length,
                                             radius, "Rail-" + std::to_string(pieceNumber++));
        auto* rail = piece->GetComponent<engine::RailPiece>();
        section.route.push_back({d, rail});
        pose = rail->PoseAt(length);
        d += length;
        WorldVisuals::Track(engine_, *piece);
    }
    section.length = d;
    section.end = pose;
    section.pattern->routeLength = d;
}

void TrackBuilder::AddEnds(BuiltSection& section, const engine::TrackPose& start) {
    const engine::TrackPose& pose = section.end;
    // Head and tail: where the next section joins and where this one starts.
    engine::GameObject* head = engine_.CreateObject("Head", &section.root->transform());
    PlaceAt(*head, pose);
    section.pattern->head = head;
    // The end of the laid line, shown only on the last section a level lays (see levelManager).
    engine::GameObject* endOfLine = engine_.CreateObject(kEndOfLine, &section.root->transform());
    engine::TrackPose stopAt = pose;
    stopAt.position += pose.tangent * kBufferSetBack;
    WorldVisuals::BufferStop(engine_, endOfLine->transform(), stopAt);
    endOfLine->SetActive(false);
    engine::GameObject* tail = engine_.CreateObject("Tail", &section.root->transform());
    PlaceAt(*tail, start);
    section.pattern->tail = tail;
}

void TrackBuilder::AddSectionVolumes(BuiltSection& section) {
    // The switch count of the section restarts as the train comes onto it.
    AddTrigger(&section.root->transform(), PoseAlong(section, 3.0), 2.0f, "PatternStart", 3.0)
        ->AddComponent<ValueHandler>();
    // The next section is asked for soon after the train has come onto this one, once even the
    // longest train stands wholly on it and before its first switch: from then on this is the
    // current section, whose switches the branch choice throws and whose station is served.
    const double generatorAt = std::min(kGeneratorAt, section.length * 0.5);
    engine::GameObject* generator = AddTrigger(&section.root->transform(), PoseAlong(section, generatorAt),
                                               2.0f, "NextPatternGenerate", generatorAt);
    if (levelManager::LevelMode) {
        generator->AddComponent<PatternController>();
        // A campaign section puts up its own sky once the train is wholly on it: the start
        // volume puts up the endless chain's sky for every carriage that passes it, so the sky
        // volume waits until the last one has; and it comes just before this section lays the
        // next, while this is still the last section the level has laid.
        const double skyAt = std::max(generatorAt - kSkyBeforeGenerator, generatorAt * 0.5);
        AddTrigger(&section.root->transform(), PoseAlong(section, skyAt), 2.0f, "SkyVolume", skyAt)
            ->AddComponent<SkyBoxController>();
    } else {
        // Outside the campaign a sky volume lays the next section itself, so the section's one
        // generator is its sky volume: a second would advance the chain twice per section.
        generator->AddComponent<SkyBoxController>();
    }
    generator->GetComponent<engine::BoxCollider>()->SetEnabled(false);
    section.pattern->nextPatternGenerate = generator;
}

void TrackBuilder::AddRouteTriggers(BuiltSection& section, const nlohmann::json& desc) {
    int triggerNumber = 0;
    for (const auto& t : desc.value("triggers", nlohmann::json::array())) {
        const eTRIGGER_STATE kind = KindFromName(t.value("kind", std::string()));
        const double at = t.value("at", 0.0);
        engine::GameObject* volume = AddTrigger(&section.root->transform(), PoseAlong(section, at),
                                                t.value("length", kDefaultTriggerLength),
                                                "Trigger-" + std::to_string(triggerNumber++), at);
        auto* props = volume->AddComponent<TriggerPropertiesForTrain>();
        props->mTriggerState = kind;
        props->SpeedLimit = t.value("limit", 0);
        if (kind == eTRIGGER_STATE::SpeedLimiter) {
            auto* board = volume->AddComponent<TriggerTextureChanges>();
            board->_scr = props;
            WorldVisuals::SpeedBoard(engine_, *volume, *board, props->SpeedLimit);
        }
    }
}

TrackBuilder::BuiltSection TrackBuilder::Build(int index, const engine::TrackPose& start,
                                               engine::Transform* parent) {
    BuiltSection section;
    const nlohmann::json& all = Sections();
    if (index < 0 || index >= static_cast<int>(all.size())) {
        engine::Log("game")->error("there is no track section {}", index);
        return section;
    }
    const nlohmann::json& desc = all[static_cast<size_t>(index)];
    section.root = engine_.CreateObject("Section-" + std::to_string(index), parent);
    PlaceAt(*section.root, start);
    section.pattern = section.root->AddComponent<PatternScript>();
    section.pattern->displayName = desc.value("name", std::string("Section"));
    building_ = section.pattern;

    LayRoute(section, desc, start);
    AddEnds(section, start);
    AddSectionVolumes(section);
    AddRouteTriggers(section, desc);
    for (const auto& s : desc.value("stations", nlohmann::json::array())) {
        AddStation(section, s);
    }
    for (const auto& f : desc.value("features", nlohmann::json::array())) {
        LineFeatures::Build(*this, section, f);
    }
    WorldVisuals::Scenery(engine_, section.root->transform(), section.route, section.length,
                          desc.value("scenery", std::string("meadow")), index);
    return section;
}
