#include "world/line_features.h"

#include <algorithm>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/meshes/primitives.h"
#include "engine/tween/tween.h"
#include "world/ai_way_point_movement.h"
#include "world/characters.h"
#include "world/models/lineside.h"
#include "world/models/people_and_vehicles.h"
#include "world/models/structures.h"
#include "world/models/track.h"
#include "world/models/trains.h"
#include "world/pattern_manager.h"
#include "world/trackside.h"
#include "world/train_collision_handler.h"
#include "world/trigger_properties_for_train.h"

namespace LineFeatures {

namespace {

using MeshPtr = std::shared_ptr<const engine::MeshData>;

// Where things stand relative to the line.
constexpr float kSignalSide = 3.2f;       // signal post right of the centreline
constexpr double kSignalApproach = 150.0; // the approach volume this far before the signal
constexpr double kAITrainStart = 250.0;   // the other train sets off as the player passes here
constexpr double kCrossingPast = 40.0;    // the other train's line crosses this far past the signal
constexpr float kAIRunIn = 70.0f;         // its start, this far to one side of the player's line
constexpr float kAIRunOut = 90.0f;        // its stop, this far to the other side
// Its clearing volume: far enough out that the train's tail (38 m behind its front) is off the
// player's line when its front gets there.
constexpr float kAIClear = 50.0f;
constexpr float kAILocoLength = 18.0f;
constexpr float kAICarLength = 20.0f;
// A train obeying the limit and stopping at red waits a few seconds before this one is clear.
constexpr float kAISpeed = 5.0f;

// Builds a mesh on first use of its key and shares it afterwards; the map keeps it alive to the
// end of the program. Only the key is compared, so whatever the lambda varies by, such as a colour
// or a length, must be part of the key. The map is a static inside a template, so each lambda has
// its own: "glowRed" used in two functions is built once for each.
template <typename Build> MeshPtr Cached(const std::string& key, Build&& build) {
    static std::map<std::string, MeshPtr> cache;
    auto it = cache.find(key);
    if (it == cache.end()) {
        it = cache.emplace(key, std::make_shared<const engine::MeshData>(build())).first;
    }
    return it->second;
}

MeshPtr Share(engine::MeshData mesh) {
    return std::make_shared<const engine::MeshData>(std::move(mesh));
}

engine::MeshRenderer* Draw(engine::GameObject& o, MeshPtr mesh, float cull = 900.0f) {
    auto* r = o.AddComponent<engine::MeshRenderer>(std::move(mesh), engine::Material{});
    r->cullDistance = cull;
    return r;
}

engine::MeshRenderer* DrawLit(engine::GameObject& o, MeshPtr mesh, glm::vec3 light, float strength) {
    engine::MeshRenderer* r = Draw(o, std::move(mesh));
    r->material.emissive = light;
    r->material.emissiveStrength = strength;
    return r;
}

engine::GameObject* Child(engine::Engine& e, engine::GameObject& parent, const std::string& name,
                          glm::vec3 local, glm::vec3 euler = glm::vec3(0.0f)) {
    engine::GameObject* o = e.CreateObject(name, &parent.transform());
    o->transform().localPosition = local;
    o->transform().SetLocalEulerAngles(euler);
    return o;
}

// The pose is set after the parent, so it holds in world space at build time and turns into an
// offset from the section root that follows the section when it moves.
engine::GameObject* Group(engine::Engine& e, TrackBuilder::BuiltSection& section, const std::string& name,
                          const engine::TrackPose& at) {
    engine::GameObject* o = e.CreateObject(name, &section.root->transform());
    o->transform().SetPosition(at.position);
    o->transform().SetRotation(at.rotation);
    return o;
}

/// A child that sits at the world origin, for meshes built from world points: it moves with
/// the section when the section is laid elsewhere.
engine::GameObject* WorldFrame(engine::Engine& e, engine::GameObject& parent, const std::string& name) {
    engine::GameObject* o = e.CreateObject(name, &parent.transform());
    o->transform().SetPosition(glm::vec3(0.0f));
    o->transform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    return o;
}

// Adds a trigger box at `d`, held within the section: a signal at 100 wants its approach at -50
// and gets it at 0. The object is returned because callers hang the reacting behaviour on it or
// take its BoxCollider.
engine::GameObject* Volume(TrackBuilder& builder, TrackBuilder::BuiltSection& section, double d, float depth,
                           const std::string& name, eTRIGGER_STATE kind) {
    const double at = std::clamp(d, 0.0, section.length);
    engine::GameObject* o =
        builder.AddTrigger(&section.root->transform(), TrackBuilder::PoseAlong(section, at), depth, name, at);
    o->AddComponent<TriggerPropertiesForTrain>()->mTriggerState = kind;
    return o;
}

/// A horn zone from `from` to `to` along the section.
engine::GameObject* HornZone(TrackBuilder& builder, TrackBuilder::BuiltSection& section, double from,
                             double to) {
    // The start is fixed first and the end is then kept at least 2 m beyond it. A crossing at 500
    // asks for 300 to 460 and gets a box 160 deep centred on 380; one at 20 asks for -180 to -20
    // and gets 0 to 2, centred on 1.
    from = std::max(0.0, from);
    to = std::max(from + 2.0, to);
    return Volume(builder, section, 0.5 * (from + to), static_cast<float>(to - from), "HornZone",
                  eTRIGGER_STATE::Horn);
}

/// A walking figure: the mesh on a child, so the animation can swing it while tweens move the
/// figure itself.
engine::GameObject* Figure(engine::Engine& e, engine::GameObject& parent, const std::string& name,
                           glm::vec3 local, int look) {
    static const glm::vec4 kCoats[] = {
        {0.55f, 0.25f, 0.5f, 1}, {0.2f, 0.5f, 0.55f, 1}, {0.75f, 0.45f, 0.2f, 1}};
    engine::GameObject* o = Child(e, parent, name, local);
    engine::GameObject* body = Child(e, *o, "Figure", glm::vec3(0.0f));
    // Looks 0, 1 and 2 give three coats and the speeds 0.9, 1.0 and 1.1; higher numbers start
    // over. `look` must not be negative, since the remainder indexes kCoats.
    const int k = look % 3;
    Draw(*body,
         Cached("walker" + std::to_string(k),
                [k] {
                    return models::Passenger(kCoats[k], {0.2f, 0.2f, 0.25f, 1});
                }),
         400.0f);
    auto* animator = o->AddComponent<engine::Animator>();
    CharacterAnimator::ConfigureAnimator(*animator);
    animator->speed = 0.9f + 0.1f * static_cast<float>(look % 3);
    o->AddComponent<CharacterAnimator>();
    return o;
}

// Signals ---------------------------------------------------------------------------------------------

/// A lamp of a signal that lights: its lens mesh (cached under `mesh`) and the light it gives.
struct LitLampLook {
    const char* mesh;
    float radius;
    glm::vec4 colour;
    glm::vec3 light;
    float strength;
};

// The lamps a signal shows, and the glow drawn round them in each state.
constexpr LitLampLook kRedLamp{"lampRed", 0.14f, {0.9f, 0.12f, 0.1f, 1}, {1.0f, 0.15f, 0.1f}, 0.6f};
constexpr LitLampLook kGreenLamp{"lampGreen", 0.14f, {0.2f, 0.95f, 0.35f, 1}, {0.2f, 1.0f, 0.4f}, 1.0f};
constexpr LitLampLook kRedGlow{"glowRed", 0.2f, {1.0f, 0.3f, 0.25f, 1}, {1.0f, 0.2f, 0.15f}, 2.0f};
constexpr LitLampLook kGreenGlow{"glowGreen", 0.2f, {0.4f, 1.0f, 0.5f, 1}, {0.3f, 1.0f, 0.45f}, 2.0f};

engine::GameObject* LitLamp(engine::Engine& e, engine::GameObject& post, const std::string& name,
                            glm::vec3 at, const LitLampLook& look) {
    engine::GameObject* lamp = Child(e, post, name, at);
    DrawLit(*lamp, Cached(look.mesh, [&look] { return models::SignalLamp(look.radius, look.colour); }),
            look.light, look.strength);
    return lamp;
}

/// A red arm box with a white stripe across it, as one mesh.
engine::MeshData StripedArm(glm::vec3 armFrom, glm::vec3 armTo, glm::vec3 stripeFrom, glm::vec3 stripeTo) {
    engine::MeshData m = engine::meshes::BoxBetween(armFrom, armTo, {0.85f, 0.1f, 0.1f, 1});
    const engine::MeshData stripe =
        engine::meshes::BoxBetween(stripeFrom, stripeTo, {0.95f, 0.95f, 0.95f, 1});
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    m.vertices.insert(m.vertices.end(), stripe.vertices.begin(), stripe.vertices.end());
    for (std::uint32_t i : stripe.indices) {
        m.indices.push_back(base + i);
    }
    return m;
}

/// The self-timed signal: its arm drops as the train approaches and rises again after a set time.
void TimedSignal(TrackBuilder& builder, TrackBuilder::BuiltSection& section, const nlohmann::json& desc) {
    engine::Engine& e = builder.engine();
    const double d = desc.value("at", 0.0);
    engine::GameObject* approach =
        Volume(builder, section, d - kSignalApproach, 2.0f, "TimedSignalAlert", eTRIGGER_STATE::None);
    engine::GameObject* exitVolume =
        Volume(builder, section, d, 2.0f, "TrainSignalAlertExit", eTRIGGER_STATE::TrainSignalAlertExit);
    const engine::TrackPose at = TrackBuilder::PoseAlong(section, std::clamp(d, 0.0, section.length));
    engine::GameObject* post = Group(e, section, "TimedSignal", at);
    post->transform().SetPosition(at.position + at.rotation * glm::vec3(kSignalSide, 0.0f, 0.0f));
    Draw(*post, Cached("signalPost", [] { return models::SignalPost(); }));
    const auto lamps = models::SignalLampPositions();
    engine::GameObject* pivot = Child(e, *post, "SignalArmPivot", lamps[0] + glm::vec3(0.0f, 0.4f, -0.1f));
    Draw(*Child(e, *pivot, "SignalArm", glm::vec3(0.0f)), Cached("timedArm", [] {
        return StripedArm({-0.12f, -0.1f, -0.12f}, {0.12f, 1.8f, -0.08f}, {-0.13f, 1.2f, -0.13f},
                          {0.13f, 1.45f, -0.12f});
    }));
    engine::GameObject* redGlow = LitLamp(e, *post, "RedGlow", lamps[0], kRedGlow);
    engine::GameObject* greenGlow = LitLamp(e, *post, "GreenGlow", lamps[2], kGreenGlow);

    auto* controller = post->AddComponent<TrainSignalController>();
    controller->mg_signalIndicator = pivot;
    controller->SignalEffect = {engine::Ref<engine::GameObject>(redGlow),
                                engine::Ref<engine::GameObject>(greenGlow)};
    controller->_trainAlertExitCollider = exitVolume->GetComponent<engine::BoxCollider>();
    controller->_trainAlertEntryCollider = approach->GetComponent<engine::BoxCollider>();
    controller->mf_TargetTime = desc.value("redSeconds", 12.0f);
    controller->initialSignal = e_TRAIN_SIGNAL::Green;
    approach->AddComponent<SignalControllerTrigger>()->controller = controller;
}

/// The signal's post, its lamps (dark lenses always there, the lit ones switched) and the glow of
/// each state, handed to `signal`.
void SignalHead(TrackBuilder& builder, TrackBuilder::BuiltSection& section, double d, bool arm,
                TrainSignalHandler* signal) {
    engine::Engine& e = builder.engine();
    const engine::TrackPose at = TrackBuilder::PoseAlong(section, std::clamp(d, 0.0, section.length));
    engine::GameObject* post = Group(e, section, "SignalPost", at);
    post->transform().SetPosition(at.position + at.rotation * glm::vec3(kSignalSide, 0.0f, 0.0f));
    Draw(*post, Cached("signalPost", [] { return models::SignalPost(); }));
    const auto lamps = models::SignalLampPositions();
    const MeshPtr dark = Cached("lampDark", [] {
        return models::SignalLamp(0.14f, {0.08f, 0.08f, 0.08f, 1});
    });
    for (size_t i = 0; i < lamps.size(); ++i) {
        Draw(*Child(e, *post, "Lens-" + std::to_string(i), lamps[i] + glm::vec3(0, 0, 0.005f)), dark);
    }
    engine::GameObject* red = LitLamp(e, *post, "RedLamp", lamps[0], kRedLamp);
    engine::GameObject* green = LitLamp(e, *post, "GreenLamp", lamps[2], kGreenLamp);
    // Child 0 of the red lamp swings away as the signal clears: on a lamp signal a small plate
    // over the caution lamp, on an arm signal a striped arm reaching over the line.
    engine::GameObject* plate = Child(e, *red, arm ? "SignalArm" : "SignalPlate", glm::vec3(0.0f));
    if (arm) {
        Draw(*plate, Cached("signalArm", [] {
            return StripedArm({-1.8f, -0.12f, -0.14f}, {-0.2f, 0.12f, -0.1f}, {-1.5f, -0.13f, -0.15f},
                              {-1.2f, 0.13f, -0.14f});
        }));
    } else {
        Draw(*plate, Cached("signalPlate", [] {
            return engine::meshes::BoxBetween({-0.16f, -0.6f, -0.09f}, {0.16f, -0.2f, -0.06f},
                                              {0.1f, 0.1f, 0.1f, 1});
        }));
    }
    engine::GameObject* redGlow = LitLamp(e, *post, "RedGlow", lamps[0] + glm::vec3(0, 0, -0.03f), kRedGlow);
    engine::GameObject* greenGlow =
        LitLamp(e, *post, "GreenGlow", lamps[2] + glm::vec3(0, 0, -0.03f), kGreenGlow);
    signal->mg_signalRed = red;
    signal->mg_signalGreen = green;
    signal->SignalEffect = {engine::Ref<engine::GameObject>(redGlow),
                            engine::Ref<engine::GameObject>(greenGlow)};
}

/// The other train's line, square across the player's a little past the signal, with the train
/// that runs on it and the volume that clears `signal` once it is past.
AIWayPointMovement* CrossTraffic(TrackBuilder& builder, TrackBuilder::BuiltSection& section, double d,
                                 float aiSpeed, TrainSignalHandler* signal) {
    engine::Engine& e = builder.engine();
    const engine::TrackPose cross =
        TrackBuilder::PoseAlong(section, std::clamp(d + kCrossingPast, 0.0, section.length));
    const glm::vec3 across = cross.rotation * glm::vec3(1.0f, 0.0f, 0.0f);
    const glm::vec3 c = cross.position;
    engine::GameObject* traffic = WorldFrame(e, *section.root, "CrossTraffic");
    // The rails run 40 m past both ends of the train's path, from 110 on one side to 130 on the
    // other. At the start the train's tail, 29.5 behind its origin, lies 99.5 out and still has
    // rail under it.
    Draw(*traffic, Share(models::Track({c - across * (kAIRunIn + 40.0f), c + across * (kAIRunOut + 40.0f)})),
         1200.0f);

    // The path ends are objects under the section, not stored points, so they move with it when it
    // is laid elsewhere.
    engine::GameObject* from = e.CreateObject("AIWayPoint-0", &traffic->transform());
    from->transform().SetPosition(c - across * kAIRunIn);
    engine::GameObject* to = e.CreateObject("AIWayPoint-1", &traffic->transform());
    to->transform().SetPosition(c + across * kAIRunOut);

    engine::GameObject* train = e.CreateObject("AITrain", &traffic->transform());
    train->transform().SetPosition(from->transform().position());
    train->transform().LookAt(to->transform().position(), cross.up);
    auto* body = train->AddComponent<engine::RigidBody>();
    // Kinematic and without gravity: the waypoint script moves the train, and physics forces must
    // not push or drop it.
    body->isKinematic = true;
    body->useGravity = false;
    // The contact box sits on a child whose parent carries the movement: that is how a crash
    // finds the train to stop it.
    engine::GameObject* hull = Child(e, *train, "AITrainCollider", glm::vec3(0.0f));
    hull->tag = "Obstacle";
    // The train's origin is the middle of the locomotive. The front is 9 ahead; the rear is 9 + 20
    // + 0.5 = 29.5 behind, with 0.5 for the coupling gap, so the box is 38.5 long and centred at
    // -10.25. It must be changed along with the carriage placed below, which is centred at -19.5
    // and spans -29.5 to -9.5.
    const float rear = -(kAILocoLength * 0.5f + kAICarLength + 0.5f);
    const float front = kAILocoLength * 0.5f;
    hull->AddComponent<engine::BoxCollider>(glm::vec3(0.0f, 2.0f, 0.5f * (front + rear)),
                                            glm::vec3(3.0f, 4.0f, front - rear));
    models::TrainLook look;
    look.kind = models::TrainKind::Freight;
    look.body = {0.2f, 0.3f, 0.55f, 1.0f};
    look.length = kAILocoLength;
    Draw(*Child(e, *train, "Locomotive", glm::vec3(0.0f)),
         Cached("aiLoco", [look] { return models::Locomotive(look); }));
    look.length = kAICarLength;
    Draw(*Child(e, *train, "Carriage", {0.0f, 0.0f, -(kAILocoLength + kAICarLength) * 0.5f - 0.5f}),
         Cached("aiCar", [look] { return models::Carriage(look); }));
    auto* ai = train->AddComponent<AIWayPointMovement>();
    ai->_WayPoints = {engine::Ref<engine::GameObject>(from), engine::Ref<engine::GameObject>(to)};
    ai->mf_Speed = aiSpeed;
    ai->_fWayPointRadius = 1.0f;
    ai->mb_IsOrientToPath = true;

    // Its clearing volume, across its own line once it is past the player's.
    engine::GameObject* clear = e.CreateObject("AITrainSignal", &traffic->transform());
    // The box is 2 deep along the other line, so the train's front touches it 49 m past the
    // crossing point; the tail is then 49 - 38.5 = 10.5 m past it, off the player's rails. The box
    // takes the train's rotation to keep that depth along the direction of travel.
    clear->transform().SetPosition(c + across * kAIClear);
    clear->transform().SetRotation(train->transform().rotation());
    auto* clearBox =
        clear->AddComponent<engine::BoxCollider>(glm::vec3(0.0f, 3.0f, 0.0f), glm::vec3(6.0f, 6.0f, 2.0f));
    clearBox->isTrigger = true;
    clear->AddComponent<AITrainSignalHandler>()->_trainSignalHandler = signal;
    signal->AISignalCollider = clearBox;
    return ai;
}

// Any style other than "arm" or "timed" gets the lamp head. For a signal at 500, the player meets
// the other train's start at 250, the alert at 350, the signal at 500 and the crossing line at
// 540, so the other train is set off before the alert.
void Signal(TrackBuilder& builder, TrackBuilder::BuiltSection& section, const nlohmann::json& desc) {
    const double d = desc.value("at", 0.0);
    const std::string style = desc.value("style", std::string("lamp"));
    const bool arm = style == "arm";
    const float aiSpeed = desc.value("aiSpeed", kAISpeed);
    if (style == "timed") {
        TimedSignal(builder, section, desc);
        return;
    }

    engine::GameObject* approach = Volume(builder, section, d - kSignalApproach, 2.0f, "TrainSignalAlert",
                                          eTRIGGER_STATE::TrainSignalAlert);
    engine::GameObject* exitVolume =
        Volume(builder, section, d, 2.0f, "TrainSignalAlertExit", eTRIGGER_STATE::TrainSignalAlertExit);
    // Made before the head and the cross traffic, which both fill in fields of it: the lamps come
    // from SignalHead and the other train's clearing collider from CrossTraffic.
    auto* signal = approach->AddComponent<TrainSignalHandler>();
    signal->_trainAlertEntryCollider = approach->GetComponent<engine::BoxCollider>();
    signal->_trainAlertExitCollider = exitVolume->GetComponent<engine::BoxCollider>();

    SignalHead(builder, section, d, arm, signal);
    AIWayPointMovement* ai = CrossTraffic(builder, section, d, aiSpeed, signal);

    engine::GameObject* start =
        Volume(builder, section, d - kAITrainStart, 2.0f, "AITrainStart", eTRIGGER_STATE::AITrainStart);
    start->AddComponent<TrainAIEnableOnTrigger>()->_TrainAIScript = ai;

    // Both lists grow by one here, so entry n of one belongs to entry n of the other; add or leave
    // out both together.
    section.pattern->_AIWayPointMovement.emplace_back(ai);
    section.pattern->_AISignalHandler.emplace_back(signal);
}

// Level crossings -------------------------------------------------------------------------------------

struct RoadTrip {
    const char* kind;
    glm::vec4 colour;
    float lane; // across the road (along the line), metres
    float from; // along the road, metres from the line
    float to;
    float time;
    float delay;
};

void RoadCrossing(TrackBuilder& builder, TrackBuilder::BuiltSection& section, const nlohmann::json& desc) {
    engine::Engine& e = builder.engine();
    const double d = std::clamp(desc.value("at", 0.0), 0.0, section.length);
    const engine::TrackPose at = TrackBuilder::PoseAlong(section, d);
    // The crossing's frame: X along the road, Z along the line, y = 0 at rail top.
    engine::GameObject* crossing = Group(e, section, "RoadCrossing", at);
    constexpr float kRoadWidth = 7.0f;
    constexpr float kBarrierX = 6.0f; // the barriers close the road this far either side of the line

    engine::GameObject* road = Child(e, *crossing, "Road", glm::vec3(0.0f, 0.02f, 0.0f));
    Draw(*road, Cached("road", [] { return models::RoadSurface(160.0f, kRoadWidth); }));

    // At a crossing on 500 the horn zone runs from 300 to 460, the barriers are triggered at 380
    // in its middle and the road traffic at 250, before both. For a crossing nearer the section's
    // start, positions that would fall below 0 are held at 0.
    engine::GameObject* horn = HornZone(builder, section, d - 200.0, d - 40.0);
    engine::GameObject* gate =
        Volume(builder, section, d - 120.0, 2.0f, "HornGateClose", eTRIGGER_STATE::HornGateClose);
    auto* barriers = gate->AddComponent<OnTriggerFunctionalities>();
    barriers->mTriggerState = static_cast<int>(eTRIGGER_STATE::HornGateClose);
    // One barrier each side of the line, each reaching across the whole road; they turn about
    // their own X, so the arm's mesh is laid along the arm object's Z.
    for (int side = 0; side < 2; ++side) {
        // The two posts stand at opposite corners, (-6, -4.2) and (6, 4.2) in X and Z: 4.2 is half
        // of the road's 7 plus 0.7, which keeps them off the surface.
        const float sx = side == 0 ? -kBarrierX : kBarrierX;
        const float sz = side == 0 ? -(kRoadWidth * 0.5f + 0.7f) : (kRoadWidth * 0.5f + 0.7f);
        const float postYaw = side == 0 ? 180.0f : 0.0f; // the pivot faces the road
        engine::GameObject* postObj = Child(e, *crossing, "CrossingPost-" + std::to_string(side),
                                            {sx, 0.0f, sz}, {0.0f, postYaw, 0.0f});
        Draw(*postObj, Cached("crossingPost", [] { return models::CrossingPost(); }));
        // The arm is a sibling of the post, not its child, so the pivot offset has to be turned by
        // the post's yaw here. On side 0 the 180 degree turn negates the offset's X and Z.
        const glm::vec3 pivot =
            postObj->transform().localPosition +
            engine::Transform::FromEuler({0.0f, postYaw, 0.0f}) * models::CrossingPostPivot();
        engine::GameObject* armObj = Child(e, *crossing, "BarrierArm-" + std::to_string(side), pivot,
                                           {310.0f, side == 0 ? 0.0f : 180.0f, 0.0f});
        Draw(*Child(e, *armObj, "ArmMesh", glm::vec3(0.0f), {0.0f, -90.0f, 0.0f}),
             Cached("barrierArm", [] { return models::CrossingBarrierArm(kRoadWidth + 0.4f); }));
        barriers->_ArrayOfGameObjects.emplace_back(armObj);
    }

    // Road traffic, set off as the train comes: one car crosses well ahead of it, the others
    // come up to the barriers and wait there.
    static const RoadTrip kTrips[] = {
        {"car", {0.15f, 0.35f, 0.7f, 1}, -1.75f, -70.0f, 70.0f, 7.0f, 0.0f},
        {"truck", {0.75f, 0.55f, 0.1f, 1}, 1.75f, 80.0f, kBarrierX + 6.0f, 11.0f, 0.5f},
        {"car", {0.7f, 0.1f, 0.12f, 1}, -1.75f, -90.0f, -(kBarrierX + 4.0f), 12.0f, 4.0f},
        {"bus", {0.9f, 0.85f, 0.8f, 1}, 1.75f, 110.0f, kBarrierX + 18.0f, 16.0f, 3.0f},
    };
    engine::GameObject* start =
        Volume(builder, section, d - 250.0, 2.0f, "AICarStart", eTRIGGER_STATE::AICarStart);
    auto* starter = start->AddComponent<TrainAIEnableOnTrigger>();
    // Trips are taken from the top of the list, so its order counts: the default 3 leaves out the
    // bus. With the barriers at 6 either side, the truck ends at 12 and the second car at -10,
    // each short of the barrier on its own side, and the bus at 24, in the truck's lane and 12 m
    // behind it.
    const int cars = std::clamp(desc.value("cars", 3), 0, static_cast<int>(std::size(kTrips)));
    for (int i = 0; i < cars; ++i) {
        const RoadTrip& trip = kTrips[i];
        engine::GameObject* v =
            Child(e, *crossing, std::string("Road-") + trip.kind + "-" + std::to_string(i),
                  {trip.from, 0.02f, trip.lane}, {0.0f, trip.to > trip.from ? 90.0f : -90.0f, 0.0f});
        const std::string kind = trip.kind;
        const glm::vec4 colour = trip.colour;
        Draw(*v, Cached(kind + std::to_string(i), [kind, colour] {
            return kind == "bus"     ? models::Bus(colour)
                   : kind == "truck" ? models::Truck(colour)
                                     : models::Car(colour);
        }));
        auto* path = v->AddComponent<RoadVehiclePath>();
        path->local = true;
        // The points are in the crossing's frame, like the vehicle's own local position. The
        // middle point lies halfway, which keeps the path straight: 46 for the truck going from 80
        // to 12.
        const float mid = 0.5f * (trip.from + trip.to);
        path->points = {{trip.from, 0.02f, trip.lane}, {mid, 0.02f, trip.lane}, {trip.to, 0.02f, trip.lane}};
        path->duration = trip.time;
        path->delay = trip.delay;
        starter->_CarsAIScript.emplace_back(path);
    }

    section.pattern->_RoadCrossingInfo.push_back(
        {engine::Ref<engine::GameObject>(horn), engine::Ref<OnTriggerFunctionalities>(barriers)});
}

void PedestrianCrossing(TrackBuilder& builder, TrackBuilder::BuiltSection& section,
                        const nlohmann::json& desc) {
    engine::Engine& e = builder.engine();
    const double d = std::clamp(desc.value("at", 0.0), 0.0, section.length);
    const engine::TrackPose at = TrackBuilder::PoseAlong(section, d);
    engine::GameObject* crossing = Group(e, section, "PedestrianCrossing", at);
    engine::GameObject* path = Child(e, *crossing, "Footpath", glm::vec3(0.0f, 0.02f, 0.0f));
    Draw(*path, Cached("footpath", [] {
        return engine::meshes::Box({60.0f, 0.08f, 3.0f}, {0.55f, 0.52f, 0.48f, 1});
    }));

    engine::GameObject* horn = HornZone(builder, section, d - 200.0, d - 40.0);

    // People pacing the path up to the line on both sides, and one waiting at its edge.
    struct Walk {
        float from;
        float to;
        float lane;
        float time;
    };
    // Each walk ends short of the rails at 0, at -5, 4.5 and -6, and the ping-pong loop sends the
    // figure back to its start, so no walker steps on the line.
    static const Walk kWalks[] = {
        {-26.0f, -5.0f, -0.6f, 14.0f}, {24.0f, 4.5f, 0.6f, 12.0f}, {-18.0f, -6.0f, 0.7f, 9.0f}};
    const int walkers = std::clamp(desc.value("walkers", 3), 0, static_cast<int>(std::size(kWalks)));
    for (int i = 0; i < walkers; ++i) {
        const Walk& w = kWalks[i];
        engine::GameObject* f =
            Figure(e, *crossing, "Walker-" + std::to_string(i), {w.from, 0.06f, w.lane}, i);
        f->transform().SetLocalEulerAngles({0.0f, w.to > w.from ? 90.0f : -90.0f, 0.0f});
        auto* walker = f->GetComponent<CharacterAnimator>();
        walker->walk = true;
        walker->changeState = true;
        engine::Tween::moveLocal(f, {w.to, 0.06f, w.lane}, w.time)
            .setLoopPingPong()
            .setOrientToPath(true)
            .setEase(engine::EaseType::Linear);
    }
    // Stands at -4.2, nearer the rails than the walkers get on that side, and the yaw of 90 turns
    // it to face the line.
    engine::GameObject* waiting = Figure(e, *crossing, "Waiting", {-4.2f, 0.06f, -1.0f}, 2);
    waiting->transform().SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
    auto* idle = waiting->GetComponent<CharacterAnimator>();
    idle->idle = true;
    idle->changeState = true;

    section.pattern->_CrowdCrossingInfo.push_back({engine::Ref<engine::GameObject>(horn)});
}

// Tunnels and camera spots ----------------------------------------------------------------------------

void Tunnel(TrackBuilder& builder, TrackBuilder::BuiltSection& section, const nlohmann::json& desc) {
    engine::Engine& e = builder.engine();
    const double d1 = std::clamp(desc.value("from", 0.0), 0.0, section.length);
    // `to` defaults to 100 past `from` and is kept at least 5 past it, which leaves room for the
    // two tube points needed below.
    const double d2 = std::clamp(desc.value("to", d1 + 100.0), d1 + 5.0, section.length);
    Volume(builder, section, d1, 2.0f, "TunnelStaticCameraEntry", eTRIGGER_STATE::TunnelStaticCameraEntry);
    Volume(builder, section, d2, 2.0f, "TunnelStaticCameraExit", eTRIGGER_STATE::TunnelStaticCameraExit);

    const MeshPtr portal = Cached("tunnelPortal", [] { return models::TunnelPortal(); });
    const engine::TrackPose in = TrackBuilder::PoseAlong(section, d1);
    Draw(*Group(e, section, "TunnelPortal-In", in), portal, 1200.0f);
    // The pose is turned before it is used for drawing. The half turn is multiplied on the right,
    // so it is about the pose's own Y axis and keeps any slope of the track.
    engine::TrackPose out = TrackBuilder::PoseAlong(section, d2);
    // The far portal looks the other way, its depth reaching back into the bore.
    out.rotation = out.rotation * glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0));
    Draw(*Group(e, section, "TunnelPortal-Out", out), portal, 1200.0f);

    std::vector<glm::vec3> line;
    // The tube starts and ends 1.2 inside the portals, with a point every 5 and one exactly at the
    // end. From 100 to 120 that gives 101.2, 106.2, 111.2, 116.2 and 118.8; without the last push
    // the tube would stop at 116.2, short of the far portal.
    for (double d = d1 + 1.2; d < d2 - 1.2; d += 5.0) {
        line.push_back(TrackBuilder::PoseAlong(section, d).position);
    }
    line.push_back(TrackBuilder::PoseAlong(section, d2 - 1.2).position);
    if (line.size() >= 2) {
        // Portals use Group because their shared mesh has its own origin; the tube is made of
        // world points and needs WorldFrame.
        Draw(*WorldFrame(e, *section.root, "TunnelTube"), Share(models::TunnelTube(line)), 1200.0f);
    }
}

/// A bridge carrying the line over a river: the deck and piers under the rails and water below.
void Bridge(TrackBuilder& builder, TrackBuilder::BuiltSection& section, const nlohmann::json& desc) {
    engine::Engine& e = builder.engine();
    const double d1 = std::clamp(desc.value("from", 0.0), 0.0, section.length);
    const double d2 = std::clamp(desc.value("to", d1 + 80.0), d1 + 10.0, section.length);
    std::vector<glm::vec3> line;
    // The last point is added apart so that the deck ends exactly at d2 for lengths that are no
    // multiple of 4: from 0 to 82 the loop stops at 80 and the push adds 82.
    for (double d = d1; d < d2; d += 4.0) {
        line.push_back(TrackBuilder::PoseAlong(section, d).position);
    }
    line.push_back(TrackBuilder::PoseAlong(section, d2).position);
    engine::GameObject* bridge = WorldFrame(e, *section.root, "Bridge");
    Draw(*bridge, Share(models::BridgeDeck(line, 20.0f, 9.0f)), 1500.0f);
    const engine::TrackPose mid = TrackBuilder::PoseAlong(section, 0.5 * (d1 + d2));
    engine::GameObject* river = Group(e, section, "River", mid);
    river->transform().SetPosition(mid.position + glm::vec3(0.0f, -0.62f, 0.0f)); // just over the fields
    Draw(*river,
         Cached("riverWater" + std::to_string(static_cast<int>(d2 - d1)),
                [len = static_cast<float>(d2 - d1)] {
                    // Taking 16 off the bridge's length leaves 8 of dry ground at each end: a
                    // bridge of 80 spans 64 of water.
                    return engine::meshes::Box({400.0f, 0.2f, len - 16.0f}, {0.18f, 0.42f, 0.62f, 1.0f});
                }),
         1500.0f);
}

void CameraSpot(TrackBuilder& builder, TrackBuilder::BuiltSection& section, const nlohmann::json& desc) {
    engine::Engine& e = builder.engine();
    const double d = std::clamp(desc.value("at", 0.0), 0.0, section.length);
    engine::GameObject* entry =
        Volume(builder, section, d, 2.0f, "StaticCameraEntry", eTRIGGER_STATE::StaticCameraEntry);
    // A child of the entry volume, 20 to the side, 6 up and 10 along the line, so the camera moves
    // with the section.
    engine::GameObject* eye = Child(e, *entry, "StaticCamera", {20.0f, 6.0f, 10.0f});
    // Looking back along the line at the train coming into view.
    eye->transform().LookAt(TrackBuilder::PoseAlong(section, std::max(0.0, d - 20.0)).position +
                            glm::vec3(0, 2, 0));
    entry->AddComponent<TrainStaticCamera>()->_staticCameraTransform = eye;
    Volume(builder, section, d + 80.0, 2.0f, "StaticCameraExit", eTRIGGER_STATE::StaticCameraExit);
}

} // namespace

// Builds one feature from one description. The builders use root, pattern and route without
// checking them, so the guard must stay ahead of them. A missing kind reads as an empty string and
// ends, like an unknown one, in a warning with the section unchanged.
void Build(TrackBuilder& builder, TrackBuilder::BuiltSection& section, const nlohmann::json& desc) {
    if (!section.root || !section.pattern || section.route.empty()) {
        engine::Log("game")->warn("track feature on a section that was not laid");
        return;
    }
    const std::string kind = desc.value("kind", std::string());
    if (kind == "signal") {
        Signal(builder, section, desc);
    } else if (kind == "road_crossing") {
        RoadCrossing(builder, section, desc);
    } else if (kind == "pedestrian_crossing") {
        PedestrianCrossing(builder, section, desc);
    } else if (kind == "tunnel") {
        Tunnel(builder, section, desc);
    } else if (kind == "camera_spot") {
        CameraSpot(builder, section, desc);
    } else if (kind == "bridge") {
        Bridge(builder, section, desc);
    } else {
        engine::Log("game")->warn("unknown track feature '{}'", kind);
    }
}

// Variants repeat after four: 0 and 2 stand idle, 1 is on the phone and 3 talks, with speeds 0.85,
// 0.93, 1.01 and 1.09, so passengers with consecutive numbers do not move in step.
void DecoratePassenger(engine::GameObject& passenger, int variant) {
    engine::Engine& e = passenger.engine();
    // The figure's mesh moves to a child so that its animation never fights the boarding tween
    // over the passenger's own transform.
    if (auto* own = passenger.GetComponent<engine::MeshRenderer>()) {
        engine::GameObject* body = e.CreateObject("Figure", &passenger.transform());
        auto* r = body->AddComponent<engine::MeshRenderer>(own->mesh, own->material);
        r->cullDistance = own->cullDistance;
        // Disabled, because the child now draws the same mesh and the figure would otherwise
        // appear twice, once without animation.
        own->SetEnabled(false);
    }
    auto* animator = passenger.AddComponent<engine::Animator>();
    CharacterAnimSelector::ConfigureAnimator(*animator);
    animator->speed = 0.85f + 0.08f * static_cast<float>(variant % 4);
    auto* selector = passenger.AddComponent<CharacterAnimSelector>();
    selector->_animator = animator;
    selector->SetAllStateFalse();
    // The choice must come before SetAllStateFinalCondition, which fixes it as the pose to return
    // to.
    switch (variant % 4) {
    case 1:
        selector->talkingOnPhone = true;
        break;
    case 3:
        selector->girlTalking = true;
        break;
    default:
        selector->idle = true;
        break;
    }
    // This is the pose the passenger returns to whenever it is enabled again.
    selector->SetAllStateFinalCondition();
    selector->_changeState = true;
}

} // namespace LineFeatures
