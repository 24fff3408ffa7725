/*
 * Reads the train descriptions from content and builds a complete train from one of them. Models
 * loads the list once, Painted copies an entry and applies the chosen livery, and Build places the
 * engine at the origin with the carriages behind it, calling AddCar for each. The helpers under
 * AddCar create the parts and also enter them in the lists of the root's TrainMovementScript and
 * TrainWheels, so both components must exist before the first car is added. RegisterPrefabs makes
 * the same Build available by name.
 */
#include "world/train_factory.h"

#include <algorithm>
#include <cstdio>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rail_vehicle.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/meshes/parts.h"
#include "rewards/livery_content.h"
#include "state/content.h"
#include "world/cab_readouts.h"
#include "world/models/digits.h"
#include "world/models/trains.h"
#include "world/train_collision_handler.h"
#include "world/train_movement_script.h"
#include "world/train_wheels_script.h"

namespace {

// Free space in metres between two neighbouring cars. Build and TotalLength both count it once per
// carriage and must stay in step.
constexpr float kCouplingGap = 1.2f;

// Reads "#rrggbb" into channels from 0 to 1 with full alpha: "#cc3333" gives 204 / 255 = 0.8 red
// and 51 / 255 = 0.2 for the others. A string of another length or without the # gives white, and
// channels after the first unreadable digit pair stay at 255.
glm::vec4 ParseColour(const std::string& hex) {
    unsigned r = 255, g = 255, b = 255;
    if (hex.size() == 7 && hex[0] == '#') {
        std::sscanf(hex.c_str() + 1, "%02x%02x%02x", &r, &g, &b);
    }
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
            1.0f};
}

// An unknown or empty look falls back to Diesel, which is also the default that ReadModels fills
// in.
models::TrainKind KindOf(const std::string& look) {
    using K = models::TrainKind;
    if (look == "electric")
        return K::Electric;
    if (look == "steam")
        return K::Steam;
    if (look == "highspeed")
        return K::HighSpeed;
    if (look == "freight")
        return K::Freight;
    if (look == "metro")
        return K::Metro;
    if (look == "classic")
        return K::Classic;
    return K::Diesel;
}

using MeshPtr = std::shared_ptr<const engine::MeshData>;
// Moves the mesh into shared, read-only storage, so several renderers can point at one copy, as
// the wheels and door leaves do.
MeshPtr Share(engine::MeshData mesh) {
    return std::make_shared<const engine::MeshData>(std::move(mesh));
}

// Creates an object that is only drawn: it gets a renderer but no collider or body, so it takes no
// part in the physics.
engine::GameObject* Visual(engine::Engine& e, engine::Transform& parent, const std::string& name,
                           MeshPtr mesh, glm::vec3 local = glm::vec3(0.0f),
                           engine::Material material = engine::Material{}) {
    engine::GameObject* o = e.CreateObject(name, &parent);
    o->transform().localPosition = local;
    o->AddComponent<engine::MeshRenderer>(std::move(mesh), material);
    return o;
}

/// The cab the driver's anchor sits in: its inside, the see-through windscreen and the desk readouts.
void AddCab(engine::Engine& e, engine::Transform& car, const models::TrainLook& look,
            const models::CabSlots& slots, TrainMovementScript& train) {
    engine::GameObject* cab = Visual(e, car, "Cab", Share(models::CabInterior(look)));
    // The glass is an object of its own because its alpha of 0.18 needs a different material from
    // the solid cab.
    engine::Material glass;
    glass.color = {1.0f, 1.0f, 1.0f, 0.18f};
    Visual(e, car, "Windscreen", Share(models::Windscreen(look)), glm::vec3(0.0f), glass);

    auto* readouts = cab->AddComponent<CabReadouts>();
    readouts->train = &train;
    const glm::vec4 lit{1.0f, 0.78f, 0.3f, 1.0f};
    // The index of a mesh is the digit it shows, so a place can change its digit by swapping
    // meshes without building new ones.
    for (int d = 0; d < 10; ++d) {
        readouts->digitMeshes[static_cast<size_t>(d)] = Share(models::DigitsMesh(d, slots.digitHeight, lit));
    }
    constexpr int kPlaces = 3;
    // Two digits less one digit leaves one digit plus the gap beside it, which is the step between
    // places. If one digit were 0.6 wide and two were 1.4, the step would be 0.8.
    const float pitch =
        models::DigitsWidth(88, slots.digitHeight) - models::DigitsWidth(8, slots.digitHeight);
    for (int i = 0; i < kPlaces; ++i) {
        // For three places the factors are -1, 0 and 1, so the middle digit sits exactly on the
        // slot. The small step back in z puts the digits on the driver's side of it, as the train
        // faces +z.
        const float x = slots.speed.x + (static_cast<float>(i) - 0.5f * (kPlaces - 1)) * pitch;
        engine::GameObject* place = Visual(e, car, "CabSpeedDigit", readouts->digitMeshes[0],
                                           {x, slots.speed.y, slots.speed.z - 0.005f});
        readouts->speedDigits.emplace_back(place->GetComponent<engine::MeshRenderer>());
    }
    engine::MeshData bar;
    // The box starts at x = 0 instead of being centred, so scaling it in x changes its length from
    // a fixed left end.
    engine::meshes::AddBox(bar, {0.0f, 0.0f, -0.012f}, {slots.powerLength, slots.powerHeight, 0.0f},
                           glm::vec4(0.3f, 0.8f, 0.35f, 1.0f));
    engine::GameObject* power = Visual(e, car, "CabPowerBar", Share(std::move(bar)), slots.power);
    readouts->powerBar = power->GetComponent<engine::MeshRenderer>();
}

/// The car's rigid body and collider, and the collision handler that tells the engine from a
/// carriage.
void AddCarBody(engine::GameObject& car, bool isEngine, float length, float mass,
                TrainMovementScript& train) {
    auto* body = car.AddComponent<engine::RigidBody>();
    body->mass = mass;
    body->drag = 0.0f;
    body->angularDrag = 0.05f;
    // Holds the car at its height, whatever gravity or contacts do to it.
    body->constraints = engine::RigidbodyConstraints::FreezePositionY;
    // Only carriages may leave the rails when released; Build lists the same bodies in
    // _rigidBodiesToRemoveConsrtrain.
    body->leavesRailsWhenReleased = !isEngine;
    // The box spans heights 0.3 to 4.1 and stops 0.2 short of each end of the car. With the
    // coupling gap of 1.2, neighbouring boxes are 1.6 apart, which leaves them room to swing in
    // curves.
    car.AddComponent<engine::BoxCollider>(glm::vec3(0.0f, 2.2f, 0.0f), glm::vec3(2.9f, 3.8f, length - 0.4f));
    // Carriages get a handler too, because an obstacle hit by any car is a crash; IsEngine keeps
    // the trigger volumes to the engine.
    auto* handler = car.AddComponent<TrainCollisionHandler>();
    handler->IsEngine = isEngine;
    if (isEngine) {
        train._EngineRigidBody = body;
        train._scrEngineColliderScript = handler;
    }
}

/// The physics wheels at the layout's slots, each with the visible wheel beside it.
void AddWheels(engine::Engine& e, engine::GameObject& car, const TrainModel& model,
               const models::TrainLayout& layout, TrainWheels& wheels,
               std::vector<engine::Ref<engine::RigidBody>>* drivenWheels) {
    // Both meshes are built once per car and shared by its wheels, as the radius is the same for
    // all of them.
    const MeshPtr wheelMesh = Share(models::Wheel(model.wheelRadius, 0.14f));
    const MeshPtr farWheelMesh = Share(models::FarWheel(model.wheelRadius, 0.14f));
    int n = 0;
    for (const auto& slot : layout.wheels) {
        engine::GameObject* w = e.CreateObject("Wheel-" + std::to_string(n), &car.transform());
        // The height comes from the wheel radius, not from the slot, so the tread touches y = 0
        // for any radius.
        w->transform().localPosition = {slot.centre.x, model.wheelRadius, slot.centre.z};
        auto* wb = w->AddComponent<engine::RigidBody>();
        wb->mass = model.wheelMass;
        wb->radius = model.wheelRadius;
        wb->maxAngularVelocity = 50.0f;
        w->AddComponent<TrainWheelsScript>();
        // Build passes the movement script's list for the engine and null for carriages, so only
        // the engine's wheels are driven.
        if (drivenWheels) {
            drivenWheels->emplace_back(wb);
        }
        // The visible wheel is a sibling that copies the physics wheel's spin.
        engine::GameObject* shown = Visual(e, car.transform(), "WheelMesh-" + std::to_string(n), wheelMesh,
                                           w->transform().localPosition);
        auto* drawn = shown->GetComponent<engine::MeshRenderer>();
        drawn->farMesh = farWheelMesh;
        drawn->farDistance = models::kWheelDetailDistance;
        // Both lists grow in the same step, so a physics wheel and its visible wheel share an
        // index. Adding to one list alone would pair every later wheel with the wrong partner.
        wheels._WheelColliders.emplace_back(w);
        wheels._Wheels.emplace_back(shown);
        ++n;
    }
}

/// A carriage's door leaves and the points passengers walk to, grouped into compartments.
void AddDoors(engine::Engine& e, engine::GameObject& car, const TrainModel& model,
              const models::TrainLayout& layout, TrainMovementScript& train) {
    const MeshPtr leaf = Share(models::DoorLeaf(0.6f, 1.9f, model.stripe));
    Doors doors;
    // The left and right doorways should come in turn: a second doorway on one side before the
    // other side is filled replaces the first in the record, though its objects and door point
    // remain.
    for (const auto& door : layout.doors) {
        const bool left = door.side < 0.0f;
        // A layout that gives no leaves still gets one.
        for (int l = 0; l < std::max(1, door.leaves); ++l) {
            // Two leaves 0.6 wide stand at 0.3 and -0.3 along the car, so they meet in the middle
            // of a 1.2 opening; a single leaf stands in the centre.
            const float along = door.leaves > 1 ? (l == 0 ? 0.3f : -0.3f) : 0.0f;
            engine::GameObject* d = Visual(e, car.transform(), left ? "DoorL" : "DoorR", leaf,
                                           door.position + glm::vec3(0.0f, 0.0f, along));
            const bool front = l == 0;
            if (left) {
                (front ? doors._DoorLF : doors._DoorLB) = d;
            } else {
                (front ? doors._DoorRF : doors._DoorRB) = d;
            }
            // Made with the first leaf only, so a doorway has one walking point however many
            // leaves it has. It lies 1.6 out from the door, on the side given by the sign of
            // door.side.
            if (front) {
                engine::GameObject* point = e.CreateObject("DoorPoint", &car.transform());
                point->transform().localPosition = door.position + glm::vec3(door.side * 1.6f, 0.9f, 0.0f);
                (left ? train._LeftSideDoorPoints : train._RightSideDoorPoints).emplace_back(point);
            }
        }
        // Each record holds one doorway per side; start a new record once both sides are filled.
        if (doors._DoorLF && doors._DoorRF) {
            train._CompartmentDoors.push_back(doors);
            doors = Doors{};
        }
    }
    // A last doorway with no partner on the other side is still recorded, with that side's members
    // left unset.
    if (doors._DoorLF || doors._DoorRF) {
        train._CompartmentDoors.push_back(doors);
    }
}

void AddHeadLights(engine::Engine& e, engine::GameObject& car, const models::TrainLayout& layout,
                   TrainMovementScript& train) {
    // One lamp each side of the centre line, half a metre in front of the layout's headlight
    // point.
    for (float x : {-0.8f, 0.8f}) {
        engine::GameObject* lamp = e.CreateObject("HeadLight", &car.transform());
        lamp->transform().localPosition = layout.headlight + glm::vec3(x, 0.0f, 0.5f);
        lamp->AddComponent<engine::PointLightSource>()->range = 60.0f;
        train._TrainLights.emplace_back(lamp);
    }
}

/// The camera's anchors, in the order it reads them: the driver's (a metre ahead of the eye, as
/// the driver view stands a metre behind its anchor), the point the free-hand view orbits, then
/// fixed spots that look at the engine: beside the line ahead, high above the whole train, and at
/// either platform side.
void AddCameraAnchors(engine::Engine& e, engine::GameObject& car, const models::TrainLayout& layout,
                      float length, TrainMovementScript& train) {
    struct CameraAnchor {
        glm::vec3 at;
        glm::vec3 lookAt;
    };
    const glm::vec3 ahead = layout.cab.eye + glm::vec3(0.0f, 0.0f, 1.0f);
    // The position in this array is the index in cameraPositions, so a new anchor belongs at the
    // end. For an engine 16 long, the third stands at z = 8 + 10 = 18, ten metres beyond the nose.
    const CameraAnchor anchors[] = {
        {ahead, ahead + glm::vec3(0.0f, 0.0f, 1.0f)},
        {{0.0f, 2.5f, 0.0f}, {0.0f, 2.5f, 1.0f}},
        {{7.0f, 3.0f, length * 0.5f + 10.0f}, {0.0f, 1.8f, 0.0f}},
        {{18.0f, 22.0f, -60.0f}, {0.0f, 0.0f, -15.0f}},
        {{-12.0f, 4.0f, 12.0f}, {0.0f, 1.8f, -2.0f}},
        {{12.0f, 4.0f, 12.0f}, {0.0f, 1.8f, -2.0f}},
    };
    for (const auto& a : anchors) {
        engine::GameObject* anchor = e.CreateObject("CameraAnchor", &car.transform());
        anchor->transform().localPosition = a.at;
        // The look direction must have a length to be normalised, so an anchor's lookAt must
        // differ from its position. The left-handed form matches a train that faces +z.
        anchor->transform().localRotation = glm::quatLookAtLH(glm::normalize(a.lookAt - a.at), {0, 1, 0});
        train.cameraPositions.emplace_back(anchor);
    }
}

/// One vehicle body (engine or carriage) with its wheels. Returns the body object.
engine::GameObject* AddCar(engine::Engine& e, engine::Transform& root, const std::string& name,
                           const TrainModel& model, bool isEngine, float centreZ, float length, float mass,
                           TrainMovementScript& train, TrainWheels& wheels,
                           std::vector<engine::Ref<engine::RigidBody>>* drivenWheels) {
    engine::GameObject* car = e.CreateObject(name, &root);
    car->transform().localPosition = {0.0f, 0.0f, centreZ};
    AddCarBody(*car, isEngine, length, mass, train);

    // The look takes this car's own length, so the engine and the carriages get meshes and slots
    // of the right size from the same model.
    const models::TrainLook look = TrainLookOf(model, length);
    const models::TrainLayout layout =
        isEngine ? models::LocomotiveLayout(look) : models::CarriageLayout(look);
    Visual(e, car->transform(), "Body", Share(isEngine ? models::Locomotive(look) : models::Carriage(look)));
    AddWheels(e, *car, model, layout, wheels, drivenWheels);
    // Only carriages have doors; the lights, the cab and the camera anchors belong to the engine,
    // so a train has one set of each.
    if (!isEngine) {
        AddDoors(e, *car, model, layout, train);
    } else {
        AddHeadLights(e, *car, layout, train);
        AddCab(e, car->transform(), look, layout.cab, train);
        AddCameraAnchors(e, *car, layout, length, train);
    }
    return car;
}

} // namespace

// Translates a content model into what the mesh builders need. The length is a separate argument
// because a model holds two, one for the engine and one for its carriages.
models::TrainLook TrainLookOf(const TrainModel& model, float length) {
    models::TrainLook look;
    look.kind = KindOf(model.look);
    look.body = model.body;
    look.stripe = model.stripe;
    look.roof = model.roof;
    look.window = model.window;
    look.length = length;
    return look;
}

std::span<const content::Rule> TrainFactory::ContentRules() {
    using content::Type;
    // Static because the returned span only points at the array. The bounds also limit what Build
    // has to create, for example to 30 carriages.
    static const content::Rule kRules[] = {
        {"/trains", Type::List, 0, 64},
        {"/trains/*", Type::Record},
        {"/trains/*/name", Type::Text, 0, 64},
        {"/trains/*/type", Type::Text, 0, 64},
        {"/trains/*/look", Type::Text, 0, 32},
        {"/trains/*/gauge", Type::Text, 0, 64},
        {"/trains/*/output_kw", Type::Integer, 0, 100000},
        {"/trains/*/price", Type::Integer, 0, 100000000},
        {"/trains/*/videos", Type::Integer, 0, 1000},
        {"/trains/*/top_speed", Type::Number, 1, 500},
        {"/trains/*/torque", Type::Integer, 0, 1000000},
        {"/trains/*/wheel_radius", Type::Number, 0.1, 2},
        {"/trains/*/engine_mass", Type::Number, 100, 1000000},
        {"/trains/*/wheel_mass", Type::Number, 10, 100000},
        {"/trains/*/carriage_mass", Type::Number, 100, 1000000},
        {"/trains/*/carriages", Type::Integer, 0, 30},
        {"/trains/*/length", Type::Number, 4, 60},
        {"/trains/*/carriage_length", Type::Number, 4, 60},
        {"/trains/*/body_color", Type::Text, 0, 16},
        {"/trains/*/stripe_color", Type::Text, 0, 16},
        {"/trains/*/roof_color", Type::Text, 0, 16},
        {"/trains/*/window_color", Type::Text, 0, 16},
    };
    return kRules;
}

// Each field has a fallback, so a record may leave out any of them. A document that is not an
// object, or a field of the wrong type, makes value() throw, so the document should have passed
// ContentRules first, as it does in Models. The result is never empty, and Painted relies on that.
std::vector<TrainModel> TrainFactory::ReadModels(const nlohmann::json& doc) {
    std::vector<TrainModel> out;
    for (const auto& t : doc.value("trains", nlohmann::json::array())) {
        TrainModel s;
        s.name = t.value("name", std::string("Train"));
        s.type = t.value("type", std::string());
        s.look = t.value("look", std::string("diesel"));
        s.gauge = t.value("gauge", std::string());
        s.outputKw = t.value("output_kw", 0);
        s.price = t.value("price", 0);
        s.videos = t.value("videos", 0);
        s.topSpeed = t.value("top_speed", 60.0f);
        s.torque = t.value("torque", 8000);
        s.wheelRadius = t.value("wheel_radius", 0.5f);
        s.engineMass = t.value("engine_mass", 20000.0f);
        s.wheelMass = t.value("wheel_mass", 2500.0f);
        s.carriageMass = t.value("carriage_mass", 9000.0f);
        s.carriages = t.value("carriages", 2);
        s.length = t.value("length", 16.0f);
        s.carriageLength = t.value("carriage_length", 18.0f);
        s.body = ParseColour(t.value("body_color", std::string("#cc3333")));
        s.stripe = ParseColour(t.value("stripe_color", std::string("#eeeeee")));
        s.roof = ParseColour(t.value("roof_color", std::string("#444444")));
        s.window = ParseColour(t.value("window_color", std::string("#112233")));
        out.push_back(s);
    }
    if (out.empty()) {
        engine::Log("game")->error("no trains in content; using a built-in shunter");
        // The values are matched to the members by position, so a member added among the first
        // nine of TrainModel shifts them. The members after the torque keep their defaults.
        out.push_back(TrainModel{"Shunter", "Diesel", "diesel", "", 500, 0, 0, 80.0f, 12000});
    }
    return out;
}

// The content is read on the first call and kept until the program ends, so references into the
// list stay valid and later edits to the file are not seen.
const std::vector<TrainModel>& TrainFactory::Models() {
    static const std::vector<TrainModel> models =
        ReadModels(content::Load("trains.json", ContentRules()).json);
    return models;
}

// With the defaults of ReadModels this is 16 + 2 * (18 + 1.2) = 54.4, from the nose to the end of
// the last carriage.
float TrainFactory::TotalLength(const TrainModel& model) {
    return model.length + static_cast<float>(model.carriages) * (model.carriageLength + kCouplingGap);
}

// Returns a copy, so the livery does not alter the shared list. The index is clamped to the list,
// which must have at least one entry for the upper bound not to fall below 0.
TrainModel TrainFactory::Painted(int index) {
    const auto& models = Models();
    TrainModel model =
        models.at(static_cast<size_t>(std::clamp(index, 0, static_cast<int>(models.size()) - 1)));
    if (const Livery* livery = ChosenLivery(index)) {
        model.body = livery->body;
        model.stripe = livery->stripe;
    }
    return model;
}

engine::GameObject* TrainFactory::Build(engine::Engine& e, int index, engine::Transform* parent) {
    const auto& models = Models();
    if (index < 0 || index >= static_cast<int>(models.size())) {
        engine::Log("game")->warn("there is no train {}; building train 0", index);
        // Replaced before it is used, so the livery and the object's name belong to the train that
        // is really built.
        index = 0;
    }
    const TrainModel model = Painted(index);
    engine::GameObject* root = e.CreateObject("Train-" + std::to_string(index), parent);
    auto* train = root->AddComponent<TrainMovementScript>();
    train->SetEnabled(false); // the train manager enables the created train
    auto* wheels = root->AddComponent<TrainWheels>();
    train->_iConstantForMoveVelocity = model.torque;
    train->_fMaxSpeedOfTrain = model.topSpeed;
    train->_fDoorOpenXVal = 0.25f;
    train->_fDoorOpenZVal = 0.55f;

    // The engine body's centre is the train's origin: its local Z is the distance driven.
    float z = 0.0f;
    AddCar(e, root->transform(), "Engine", model, true, z, model.length, model.engineMass, *train, *wheels,
           &train->_WheelRigidBodys);
    // From here z is the rear end of the last car placed. With an engine of 16 and carriages of 18
    // it is -8; the first carriage is centred at -8 - 1.2 - 9 = -18.2 and ends at -27.2, the
    // second is centred at -37.4 and ends at -46.4. Together with the 8 ahead of the origin this
    // gives the 54.4 of TotalLength.
    z -= model.length * 0.5f;
    for (int c = 0; c < model.carriages; ++c) {
        z -= kCouplingGap + model.carriageLength * 0.5f;
        engine::GameObject* car =
            AddCar(e, root->transform(), "Carriage-" + std::to_string(c), model, false, z,
                   model.carriageLength, model.carriageMass, *train, *wheels, nullptr);
        // The engine's body is not in this list, in line with its leavesRailsWhenReleased being
        // false.
        train->_rigidBodiesToRemoveConsrtrain.emplace_back(car->GetComponent<engine::RigidBody>());
        z -= model.carriageLength * 0.5f;
    }
    // Added after the cars, so their bodies and wheels already hang under the root when this
    // component arrives.
    root->AddComponent<engine::RailVehicle>();
    return root;
}

// Registers one prefab per model under the name that Build also gives the root. The callback runs
// after the loop, so it keeps its own copy of i; the livery is looked up at each Build, so a newly
// chosen one shows on the next train created.
void TrainFactory::RegisterPrefabs(engine::Engine& e) {
    for (int i = 0; i < static_cast<int>(Models().size()); ++i) {
        e.RegisterPrefab("Train-" + std::to_string(i), [i](engine::Engine& eng, engine::Transform* parent) {
            return Build(eng, i, parent);
        });
    }
}
