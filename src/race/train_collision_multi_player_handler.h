#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "world/train_trigger_sensor.h"

namespace engine {
class Collider;
struct Collision;
class GameObject;
} // namespace engine

class TriggerPropertiesForTrain;
class TrainMovementScript;

/// The race's sensor on each race train (its root and every car): the engine's handler reacts
/// to the line's volumes much as the campaign's does, adds the race signals, makes the
/// opponent's decisions, and any handler turns touching the finish or an obstacle into the
/// race's result. The opponent's failure is the player's win.
class TrainCollisionMultiPlayerHandler : public TrainTriggerSensor {
public:
    static TrainCollisionMultiPlayerHandler* Instance();

    engine::Ref<TrainMovementScript> _trainMovementScript;
    int chancesToFail = 0;

    /// Takes the train's movement from its own object and holds it until the race starts.
    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    void CreateParticleOnCollision(const glm::vec3& pos);
    /// The opponent lets go of its brake and drives on at its skill's throttle.
    void ApplySpeetoAI();
    /// The opponent's reaction to a volume it has just entered.
    void AiCheck(TriggerPropertiesForTrain& trigger);

    /// The skill levels at or under which the opponent may miss a switch, and how often (of 100).
    static constexpr int kMissingSkill = 2;
    static constexpr int kMissChance = 25;
    /// Seconds between the opponent seeing a red race signal or a station and its braking.
    static constexpr float kAIBrakeDelay = 2.0f;

private:
    /// The race signal on `volume` turns red and clears itself `seconds` later.
    void StartRaceSignal(engine::GameObject& volume, float seconds);
    void UseAIBreakLater(float delay);
    static engine::Ref<TrainCollisionMultiPlayerHandler> _instance;
    int timers_ = 0; // names the timed calls apart
};
