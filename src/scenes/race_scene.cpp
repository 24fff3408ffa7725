#include "scenes/race_scene.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/expect.h"
#include "engine/physics/collider.h"
#include "engine/physics/rail_piece.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/meshes/primitives.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "race/pointer_handler.h"
#include "race/prize_handler.h"
#include "race/race_content.h"
#include "race/train_multi_player_manager.h"
#include "rewards/reward_popups.h"
#include "run/game_play_manager.h"
#include "run/level_data.h"
#include "run/level_enabler.h"
#include "run/run_policy.h"
#include "scenes/driving_hud.h"
#include "scenes/gameplay_setup.h"
#include "scenes/popups.h"
#include "scenes/ui_layout.h"
#include "state/game_manager.h"
#include "state/game_random.h"
#include "ui_kit/ui_builder.h"
#include "world/camera_smooth_follow.h"
#include "world/fly_by_count_down.h"
#include "world/level_manager.h"
#include "world/pattern_manager.h"
#include "world/signals.h"
#include "world/sky_box_controller.h"
#include "world/themes_manager.h"
#include "world/track_builder.h"
#include "world/train_factory.h"
#include "world/trigger_properties_for_train.h"
#include "world/world_visuals.h"

namespace {

/// One of the two tracks as laid: its whole route, along the line from its start, and its
/// switches in the order a train meets them.
struct RaceLane {
    engine::GameObject* root = nullptr;
    // Stretch starts are counted from the start of the lane, not of the section they came from, as
    // PoseAlongRoute is asked for distances along the whole lane.
    std::vector<TrackBuilder::RouteStretch> route;
    std::vector<TrackInfo> switches;
    // The sum of the lengths of the sections that were laid; a section that could not be built
    // adds nothing.
    double length = 0.0;
};

// The meshes in this scene are built white and get their colour from the material. The same colour
// is used for the glow, so a glow of 0 leaves the part unlit by itself and 1 lights it fully in
// its own colour.
void Draw(engine::GameObject& o, const engine::MeshData& mesh, glm::vec4 colour, float glow = 0.0f) {
    engine::Material m;
    m.color = colour;
    m.emissive = glm::vec3(colour);
    m.emissiveStrength = glow;
    o.AddComponent<engine::MeshRenderer>(std::make_shared<const engine::MeshData>(mesh), m);
}

engine::GameObject* Part(engine::Engine& e, engine::Transform& parent, const std::string& name,
                         glm::vec3 at) {
    engine::GameObject* o = e.CreateObject(name, &parent);
    o->transform().localPosition = at;
    return o;
}

// Each section is laid from the pose where the last one ended, while `along` adds up the distance
// covered. With sections of 400 m and 300 m, a stretch that starts 50 m into the second is stored
// at 450 and the lane's length is 700. `across` shifts the lane sideways at its start.
RaceLane LayLane(engine::Engine& e, engine::Transform& track, const char* name, float across,
                 const RaceContent& race) {
    RaceLane lane;
    lane.root = e.CreateObject(name, &track);
    TrackBuilder builder(e);
    engine::TrackPose pose;
    pose.position = {across, 0.0f, 0.0f};
    double along = 0.0;
    for (int index : race.sections) {
        TrackBuilder::BuiltSection section = builder.Build(index, pose, &lane.root->transform());
        // A section that gives no root leaves the pose and the distance untouched, so the next one
        // joins on without a gap.
        if (!section.root) {
            continue;
        }
        for (const auto& stretch : section.route) {
            lane.route.push_back({along + stretch.start, stretch.piece});
        }
        for (const TrackInfo& info : section.pattern->_scrTrackChange) {
            auto* entry =
                info.startCollider ? info.startCollider->GetComponent<TriggerPropertiesForTrain>() : nullptr;
            if (!entry) {
                continue;
            }
            // A race arms every switch from the start; one laid to stay straight is never thrown,
            // so it takes no place in the list the branch choice counts through.
            if (auto* box = info.startCollider->GetComponent<engine::BoxCollider>()) {
                box->SetEnabled(true);
            }
            // Only switches that can be thrown are listed. If one with direction None were added,
            // the later branch choices would be counted against the wrong switches.
            if (entry->mDirection != eDIRECTION_TO_CHANGE::None) {
                lane.switches.push_back(info);
            }
        }
        // A section start resets the endless mode's switch count, which a race keeps for the
        // whole line. A section's own trees and fields were placed for one track and would stand
        // on the other; the race's landscape dresses both.
        for (engine::Transform* child : section.root->transform().children()) {
            if (child->gameObject().name == "PatternStart" || child->gameObject().name == "Scenery") {
                e.Destroy(&child->gameObject());
            }
        }
        // A sky volume would chain the next endless section or switch to a campaign sky; the
        // race keeps its landscape's.
        for (SkyBoxController* sky : section.root->GetComponentsInChildren<SkyBoxController>(true)) {
            e.Destroy(&sky->gameObject());
        }
        along += section.length;
        pose = section.end;
    }
    lane.length = along;
    return lane;
}

/// Points every 2 m along every rail of the tracks, the branches and sidings too: where no tree
/// or rock of a landscape may stand.
std::vector<glm::vec3> RailPoints(const std::vector<RaceLane>& lanes) {
    std::vector<glm::vec3> points;
    for (const RaceLane& lane : lanes) {
        for (engine::RailPiece* piece : lane.root->GetComponentsInChildren<engine::RailPiece>(true)) {
            // The loop stops short of the end, which is then added by itself: a piece of 5 m gives
            // points at 0, 2, 4 and 5. This covers the last bit of rail whatever the length, and a
            // piece of 4 m does not get its end twice.
            for (float s = 0.0f; s < piece->length; s += 2.0f) {
                points.push_back(piece->PoseAt(s).position);
            }
            points.push_back(piece->worldEnd());
        }
    }
    return points;
}

/// The path midway between the two tracks as laid, every few metres from the start of the line
/// to its end: the line the race's landscapes are dressed along.
std::vector<glm::vec3> MiddleOfLanes(const std::vector<RaceLane>& lanes) {
    std::vector<glm::vec3> path;
    if (lanes.empty()) {
        return path;
    }
    // The shorter lane sets the limit, so that neither route is asked for a pose beyond its end.
    const double length = std::min(lanes.front().length, lanes.back().length);
    constexpr double kStep = 5.0;
    // The last step is cut to land exactly on the end: a length of 12 gives points at 0, 5, 10 and
    // 12. The test for the end comes after the point is added, so a length of 0 still gives one
    // point.
    for (double d = 0.0;; d = std::min(d + kStep, length)) {
        const glm::vec3 a = TrackBuilder::PoseAlongRoute(lanes.front().route, d).position;
        const glm::vec3 b = TrackBuilder::PoseAlongRoute(lanes.back().route, d).position;
        path.push_back((a + b) * 0.5f);
        if (d >= length) {
            break;
        }
    }
    return path;
}

/// A race signal: red for `redSeconds` once a train reaches it, and an exit that must not be
/// passed before it clears.
void AddRaceSignal(engine::Engine& e, TrackBuilder& builder, RaceLane& lane, const RaceSignalPlace& place,
                   int number) {
    // Distances are along this lane's own route. A place at 600 with exitAfter 80 puts the entry
    // trigger at 600 and both the exit trigger and the mast at 680.
    const engine::TrackPose at = TrackBuilder::PoseAlongRoute(lane.route, place.at);
    engine::GameObject* entry = builder.AddTrigger(&lane.root->transform(), at, 2.0f,
                                                   "RaceSignal-" + std::to_string(number), place.at);
    entry->AddComponent<TriggerPropertiesForTrain>()->mTriggerState = eTRIGGER_STATE::TrainSignalAlertMP;
    const double exitAt = place.at + place.exitAfter;
    engine::GameObject* exitVolume =
        builder.AddTrigger(&lane.root->transform(), TrackBuilder::PoseAlongRoute(lane.route, exitAt), 2.0f,
                           "RaceSignalExit-" + std::to_string(number), exitAt);
    exitVolume->AddComponent<TriggerPropertiesForTrain>()->mTriggerState =
        eTRIGGER_STATE::TrainSignalAlertExitMP;
    // The handler sits on the entry object and is given both box colliders, so the entry and the
    // exit of one signal work as a pair. Both volumes must exist before this point.
    auto* signal = entry->AddComponent<TrainSignalHandler>();
    signal->multiplayerSignalTime = place.redSeconds;
    signal->_trainAlertEntryCollider = entry->GetComponent<engine::BoxCollider>();
    signal->_trainAlertExitCollider = exitVolume->GetComponent<engine::BoxCollider>();

    // The mast stands left of the line at the exit, where the driver has to stop.
    engine::GameObject* mast = e.CreateObject("RaceSignalMast", &lane.root->transform());
    const engine::TrackPose stand = TrackBuilder::PoseAlongRoute(lane.route, exitAt);
    // The offset is turned by the track's rotation, so the mast stays 3.2 m to the side of the
    // rails on a curve too.
    mast->transform().SetPosition(stand.position + stand.rotation * glm::vec3(-3.2f, 0.0f, 0.0f));
    mast->transform().SetRotation(stand.rotation);
    Draw(*Part(e, mast->transform(), "Pole", {0.0f, 2.5f, 0.0f}),
         engine::meshes::Box({0.25f, 5.0f, 0.25f}, glm::vec4(1.0f)), {0.2f, 0.2f, 0.22f, 1.0f});
    Draw(*Part(e, mast->transform(), "Head", {0.0f, 5.4f, 0.0f}),
         engine::meshes::Box({0.8f, 1.8f, 0.4f}, glm::vec4(1.0f)), {0.08f, 0.08f, 0.1f, 1.0f});
    // The lamps are centred 0.25 in front of the mast on its -z side, just beyond the head's face
    // at 0.2, so they stand out from it. Both glow from the start; the handler gets the two
    // objects as its red and green lights.
    engine::GameObject* red = Part(e, mast->transform(), "Red", {0.0f, 5.85f, -0.25f});
    Draw(*red, engine::meshes::Sphere(0.28f, 8, 12, glm::vec4(1.0f)), {1.0f, 0.12f, 0.08f, 1.0f}, 1.0f);
    engine::GameObject* green = Part(e, mast->transform(), "Green", {0.0f, 4.95f, -0.25f});
    Draw(*green, engine::meshes::Sphere(0.28f, 8, 12, glm::vec4(1.0f)), {0.15f, 1.0f, 0.3f, 1.0f}, 1.0f);
    signal->mg_signalRed = red;
    signal->mg_signalGreen = green;
}

/// The finish: a solid marker on each track that the engines run into, under one gantry.
void AddFinish(engine::Engine& e, engine::Transform& track, const std::vector<RaceLane>& lanes, double at) {
    // The finish is measured along each route separately, so both trains cover the same distance
    // even if their tracks end up at different places.
    for (size_t i = 0; i < lanes.size(); ++i) {
        const engine::TrackPose pose = TrackBuilder::PoseAlongRoute(lanes[i].route, at);
        engine::GameObject* line = e.CreateObject("RaceWin-" + std::to_string(i), &track);
        // The tag marks the object as the finish, apart from its numbered name. The collider is
        // set on this object, while the painted strip is a child without one.
        line->tag = "RaceWin";
        line->transform().SetPosition(pose.position);
        line->transform().SetRotation(pose.rotation);
        line->AddComponent<engine::BoxCollider>(glm::vec3(0.0f, 2.0f, 0.0f), glm::vec3(3.0f, 4.0f, 1.0f));
        Draw(*Part(e, line->transform(), "FinishLine", {0.0f, 0.03f, 0.0f}),
             engine::meshes::Box({3.4f, 0.05f, 1.2f}, glm::vec4(1.0f)), {0.97f, 0.97f, 0.97f, 1.0f});
    }
    // The gantry needs two lanes to stand between; with any other number the markers are still
    // placed but there is no gantry.
    if (lanes.size() == 2) {
        const glm::vec3 a = TrackBuilder::PoseAlongRoute(lanes[0].route, at).position;
        const glm::vec3 b = TrackBuilder::PoseAlongRoute(lanes[1].route, at).position;
        engine::GameObject* gantry = e.CreateObject("FinishGantry", &track);
        gantry->transform().SetPosition((a + b) * 0.5f);
        // The extra 9 m puts each post 4.5 m outside the track centres: with the tracks 10 m apart
        // the span is 19 and the posts stand at -9.5 and 9.5. The gantry is not rotated, so it
        // lies along the x axis.
        const float span = glm::length(b - a) + 9.0f;
        Draw(*Part(e, gantry->transform(), "Banner", {0.0f, 7.0f, 0.0f}),
             engine::meshes::Box({span, 1.4f, 0.3f}, glm::vec4(1.0f)), {0.97f, 0.78f, 0.25f, 1.0f}, 0.3f);
        for (float side : {-0.5f, 0.5f}) {
            Draw(*Part(e, gantry->transform(), "Post", {side * span, 3.5f, 0.0f}),
                 engine::meshes::Box({0.5f, 7.0f, 0.5f}, glm::vec4(1.0f)), {0.9f, 0.9f, 0.92f, 1.0f});
        }
    }
}

/// The opening fly-by's three views, around both trains at their start.
void AddFlyByViews(engine::Engine& e, glm::vec3 player, glm::vec3 opponent, float length) {
    const glm::vec3 mid = (player + opponent) * 0.5f;
    // The views take the line to run along +z at the start. If the trains are made to start on a
    // curve or facing elsewhere, these directions have to change with them.
    const glm::vec3 fwd{0.0f, 0.0f, 1.0f};
    const glm::vec3 up{0.0f, 1.0f, 0.0f};
    // Points from the player to the opponent. The two starts must not coincide, as a zero vector
    // cannot be normalised.
    const glm::vec3 side = glm::normalize(opponent - player);
    struct View {
        glm::vec3 eye;
        glm::vec3 lookAt;
    };
    // The first view looks back from 26 m ahead of the engines. The second is high behind them,
    // further back for longer trains: with a length of 50 it stands 62 m behind and looks at a
    // point 20 m behind. The third is low behind the player, on the side away from the opponent,
    // looking up the line.
    const View views[] = {
        {mid + fwd * 26.0f + up * 4.0f, mid - fwd * 4.0f + up * 1.5f},
        {mid - fwd * (length + 12.0f) - side * 20.0f + up * 16.0f, mid - fwd * (length * 0.4f)},
        {player - fwd * 14.0f - side * 3.5f + up * 5.5f, mid + fwd * 40.0f + up * 1.5f},
    };
    int n = 1;
    for (const View& v : views) {
        // The views are named Pos1 to Pos3 in order; BuildRaceScene finds Pos1 by that name to
        // place the waiting camera.
        engine::GameObject* pos = e.CreateObject("Pos" + std::to_string(n++));
        pos->transform().SetPosition(v.eye);
        pos->transform().LookAt(v.lookAt);
    }
}

// Registers a recipe, not an object: each request for the prefab makes a new glowing sphere under
// the given parent.
void RegisterCrashEffect(engine::Engine& e) {
    e.RegisterPrefab("CrashEffect", [](engine::Engine& eng, engine::Transform* parent) {
        engine::GameObject* fx = eng.CreateObject("CrashEffect", parent);
        Draw(*fx, engine::meshes::Sphere(2.5f, 8, 12, glm::vec4(1.0f)), {1.0f, 0.55f, 0.1f, 0.85f}, 1.0f);
        return fx;
    });
}

/// Metres between the longest train's tail and the start of the line when both trains stand ready.
constexpr double kStartClearance = 12.0;

/// The race's kind, its prizes and its level data.
void StartRaceRun(engine::Engine& e, const RaceContent& race) {
    levelManager::LevelMode = false;
    GameRandom::Seed(GameRandom::sceneSeed);
    RunPolicy::Choose(e, RunKind::Race);
    if (auto* gm = GameManager::Instance(); gm && gm->Prize.empty()) {
        gm->Prize = race.Prizes();
    }
    auto* data = e.CreateObject("LevelData")->AddComponent<LevelData>();
    data->mi_Level = race.level;
    data->_iMaximumRewards = 0;
    data->mf_TimeInSec.assign(std::max<size_t>(1, race.sections.size()), race.sectionSeconds);
    e.CreateObject("LevelEnabler")->AddComponent<LevelEnabler>();
}

/// The two tracks as laid, and the switch lists the branch choice counts through.
struct RaceTrack {
    ThemesManager* themes = nullptr;
    std::vector<RaceLane> lanes;
};

/// Two tracks side by side, each laid from the campaign's sections, with their signals and the
/// finish.
RaceTrack LayRaceTrack(engine::Engine& e, const RaceContent& race) {
    engine::GameObject* track = e.CreateObject("Track");
    PatternManager::ResetStatics();
    RaceTrack laid;
    laid.themes = track->AddComponent<ThemesManager>();
    laid.lanes.push_back(LayLane(e, track->transform(), "PlayerTrack", 0.0f, race));
    laid.lanes.push_back(LayLane(e, track->transform(), "OpponentTrack", race.laneGap, race));
    laid.themes->trackChangePlayer1 = laid.lanes[0].switches;
    laid.themes->trackChangePlayer2 = laid.lanes[1].switches;
    TrackBuilder builder(e);
    for (RaceLane& lane : laid.lanes) {
        int number = 0;
        for (const RaceSignalPlace& place : race.signals) {
            AddRaceSignal(e, builder, lane, place, number++);
        }
    }
    AddFinish(e, track->transform(), laid.lanes, race.finish);
    return laid;
}

/// The landscapes follow the tracks as laid, and each one's finish point is the race's finish.
ThemesPathHandler& AddRaceLandscapes(engine::Engine& e, const std::vector<RaceLane>& lanes,
                                     const RaceContent& race) {
    const glm::vec3 finishPoint = (TrackBuilder::PoseAlongRoute(lanes.front().route, race.finish).position +
                                   TrackBuilder::PoseAlongRoute(lanes.back().route, race.finish).position) *
                                  0.5f;
    engine::GameObject* holder = e.CreateObject("Themes");
    ThemesPathHandler& landscapes =
        WorldVisuals::RaceLandscapes(e, *holder, MiddleOfLanes(lanes), finishPoint, RailPoints(lanes));
    // The search is watched over the tracks: they stand in the landscape asked for, or the first,
    // until the race draws its own.
    landscapes.ShowLandscape(std::max(0, ThemesPathHandler::forcedTheme));
    return landscapes;
}

/// Where the two trains are created.
struct RaceStarts {
    engine::GameObject* player = nullptr;
    engine::GameObject* opponent = nullptr;
};

/// Both trains start with their engines level, far enough along for the longest train, and the
/// opening fly-by looks at them there.
RaceStarts PlaceRaceStarts(engine::Engine& e, const std::vector<RaceLane>& lanes, const RaceContent& race) {
    float longest = 0.0f;
    for (const TrainModel& model : TrainFactory::Models()) {
        longest = std::max(longest, TrainFactory::TotalLength(model));
    }
    const double startAt = std::max(race.playerStart, static_cast<double>(longest) + kStartClearance);
    const glm::vec3 playerAt = TrackBuilder::PoseAlongRoute(lanes[0].route, startAt).position;
    const glm::vec3 opponentAt = TrackBuilder::PoseAlongRoute(lanes[1].route, startAt).position;
    RaceStarts starts;
    starts.player = e.CreateObject("PlayerStart");
    starts.player->transform().SetPosition(playerAt);
    starts.opponent = e.CreateObject("OpponentStart");
    starts.opponent->transform().SetPosition(opponentAt);
    AddFlyByViews(e, playerAt, opponentAt, longest);
    return starts;
}

/// The camera, which follows the player's train once the race is on.
CameraSmoothFollowWithRotation& AddRaceCamera(engine::Engine& e) {
    engine::GameObject* camera = e.CreateObject("Main Camera");
    camera->AddComponent<engine::CameraLens>();
    // While searching, the view waits where the fly-by will begin, over the start.
    if (engine::GameObject* firstView = e.Find("Pos1")) {
        camera->transform().SetPosition(firstView->transform().position());
        camera->transform().SetRotation(firstView->transform().rotation());
    }
    auto* follow = camera->AddComponent<CameraSmoothFollowWithRotation>();
    follow->SetEnabled(false);
    return *follow;
}

/// The run's controller, which waits, inactive, until the race is on.
engine::GameObject& AddWaitingController(engine::Engine& e) {
    engine::GameObject* controller = e.CreateObject("GamePlayManager");
    controller->AddComponent<GamePlayManager>();
    controller->SetActive(false);
    return *controller;
}

/// The race's host, which searches, creates both trains and starts the race.
TrainMultiPlayerManager& AddRaceHost(engine::Engine& e, const RaceStarts& starts,
                                     CameraSmoothFollowWithRotation& follow, engine::GameObject& controller) {
    auto* manager = e.CreateObject("TrainMultiPlayerManager")->AddComponent<TrainMultiPlayerManager>();
    for (int i = 0; i < static_cast<int>(TrainFactory::Models().size()); ++i) {
        manager->_DiffMultiPlayerTrains.push_back("Train-" + std::to_string(i));
    }
    manager->Player = starts.player;
    manager->Opponent = starts.opponent;
    manager->_smoothFollow = &follow;
    manager->_GamePlayManager = &controller;
    return *manager;
}

/// What the race's layout holds that the scene hangs behaviours on: the progress bar and its two
/// markers, the searching text and the prize card; the disconnect button asks the host.
LayoutWiring RaceLayoutWiring(TrainMultiPlayerManager& manager, PointerHandler*& bar) {
    LayoutWiring wiring;
    wiring.run = LayoutRunName(RunKind::Race);
    engine::Ref<TrainMultiPlayerManager> hostRef(&manager);
    wiring.targets["race"] = [hostRef](const std::string& command) {
        if (hostRef && command == "RequestToDisconnect") {
            hostRef->RequestToDisconnect();
        }
    };
    auto setMarker = [&bar](engine::Ref<engine::Image> PointerHandler::*marker) {
        return [&bar, marker](engine::GameObject& o) {
            if (bar) {
                bar->*marker = o.GetComponent<engine::Image>();
            }
        };
    };
    wiring.onBuilt = {
        {"MapPanel",
         [&bar](engine::GameObject& o) {
             bar = o.AddComponent<PointerHandler>();
         }},
        {"PointerPlayer", setMarker(&PointerHandler::pointerPlayer)},
        {"PointerOpponent", setMarker(&PointerHandler::pointerOpponent)},
        {"SearchingText",
         [hostRef](engine::GameObject& o) {
             if (hostRef) {
                 hostRef->searchingTxt = o.GetComponent<engine::Text>();
             }
         }},
        {"PrizeText",
         [](engine::GameObject& o) {
             auto* prize = o.AddComponent<PrizeHandler>();
             prize->prizeText = o.GetComponent<engine::Text>();
             if (engine::GameObject* picture = o.engine().Find("SearchPicture")) {
                 prize->player = picture->GetComponent<engine::Image>();
             }
         }},
    };
    return wiring;
}

/// The race's own layout over the driving interface, with the fly-by's countdown.
void BuildRaceLayout(engine::Engine& e, UiBuilder& ui, TrainMultiPlayerManager& manager,
                     CameraSmoothFollowWithRotation& follow, const RaceContent& race) {
    PointerHandler* bar = nullptr;
    BuildUiLayout(ui, ReadContentUiLayout("race.json"), RaceLayoutWiring(manager, bar));
    if (engine::GameObject* hud = e.Find("GamePlayUICanvas");
        engine::Expect(hud, "game", "the race's driving interface has no GamePlayUICanvas")) {
        BuildFlyByCountDown(e, hud->transform(), follow);
    }
    if (engine::Expect(bar, "game", "the race layout has no MapPanel for its progress bar")) {
        bar->pointerToTravel = race.progressBarLength;
    }
}

/// The landscape's and the host's calls to each other and to the progress bar, through handles,
/// so a call that comes after its target is gone does nothing.
void ConnectRace(TrainMultiPlayerManager& manager, ThemesPathHandler& landscapes, ThemesManager& themes) {
    engine::Ref<TrainMultiPlayerManager> hostRef(&manager);
    landscapes.setFinalPosition = [](engine::GameObject& at) {
        if (auto* progress = PointerHandler::Instance()) {
            progress->finalPosition = &at;
        }
    };
    landscapes.requestToStartRace = [hostRef] {
        if (hostRef) {
            hostRef->RequestToStartRace();
        }
    };
    engine::Ref<ThemesPathHandler> landscapesRef(&landscapes);
    manager.requestToSetTheme = [landscapesRef](int index) {
        if (landscapesRef) {
            landscapesRef->RequestToSetTheme(index);
        }
    };
    engine::Ref<ThemesManager> themesRef(&themes);
    manager.onTrainsCreated = [hostRef, themesRef] {
        if (!hostRef) {
            return;
        }
        if (themesRef) {
            themesRef->opponentTrain = hostRef->newPlayerObject2;
        }
        if (auto* progress = PointerHandler::Instance()) {
            progress->_player = hostRef->newPlayerObject;
            progress->_opponent = hostRef->newPlayerObject2;
        }
    };
}

} // namespace

void BuildRaceScene(engine::Engine& e) {
    AddRunServices(e);
    RegisterCrashEffect(e);
    const RaceContent& race = RaceContent::Get();
    StartRaceRun(e, race);
    const RaceTrack track = LayRaceTrack(e, race);
    ThemesPathHandler& landscapes = AddRaceLandscapes(e, track.lanes, race);
    const RaceStarts starts = PlaceRaceStarts(e, track.lanes, race);
    CameraSmoothFollowWithRotation& follow = AddRaceCamera(e);
    engine::GameObject& controller = AddWaitingController(e);
    UiBuilder ui(e);
    BuildDrivingHud(ui, RunKind::Race);
    BuildGameplayPopups(ui);
    RewardPopups::BuildLevelRewardPopups(ui);
    TrainMultiPlayerManager& manager = AddRaceHost(e, starts, follow, controller);
    BuildRaceLayout(e, ui, manager, follow, race);
    ConnectRace(manager, landscapes, *track.themes);
}
