#pragma once

#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include "state/content.h"

namespace models {
struct TrainLook;
}
namespace engine {
class Engine;
class GameObject;
class Transform;
} // namespace engine

/// One train on offer, as content/trains.json describes it.
struct TrainModel {
    std::string name;
    std::string type;
    std::string look;
    std::string gauge;
    int outputKw = 0;
    int price = 0;
    int videos = 0;
    float topSpeed = 60.0f; // speed units
    int torque = 0;         // per driven wheel at full throttle
    float wheelRadius = 0.5f;
    float engineMass = 20000.0f;
    float wheelMass = 2500.0f;
    float carriageMass = 9000.0f;
    int carriages = 2;
    float length = 16.0f;
    float carriageLength = 18.0f;
    glm::vec4 body{1.0f}, stripe{1.0f}, roof{1.0f}, window{1.0f};
};

/// How `model` looks, `length` long: its kind of locomotive and its colours.
models::TrainLook TrainLookOf(const TrainModel& model, float length);

/// Builds trains from their content: the engine body with its driven wheels, the carriages
/// with wheels and doors, head lights and camera anchors, all set up for the rails.
class TrainFactory {
public:
    static const std::vector<TrainModel>& Models();
    /// What content/trains.json may hold: its fields' types and the bounds that keep a train
    /// buildable (carriage count, lengths, masses).
    static std::span<const content::Rule> ContentRules();
    /// The trains of a document that passed ContentRules(); empty gives the built-in shunter.
    static std::vector<TrainModel> ReadModels(const nlohmann::json& doc);
    /// Train `index` as it is painted: its own colours, or the unlocked scheme chosen for it.
    static TrainModel Painted(int index);
    /// Registers one prefab per train, "Train-0" to "Train-6".
    static void RegisterPrefabs(engine::Engine& engine);
    /// Builds train `index` under `parent` (its front at the parent's origin, heading +Z).
    static engine::GameObject* Build(engine::Engine& engine, int index, engine::Transform* parent);
    /// Overall length from the front of the engine to the back of the last carriage.
    static float TotalLength(const TrainModel& model);
};
