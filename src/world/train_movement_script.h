#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace engine {
class RigidBody;
class GameObject;
class Transform;
} // namespace engine

class TrainCollisionHandler;

/// The four sliding leaves of one carriage's doors.
struct Doors {
    engine::Ref<engine::GameObject> _DoorLF, _DoorLB, _DoorRF, _DoorRB;
};

/// Turns the throttle of the level-run controller into wheel torque, measures the speed,
/// reports the distance, detects a completed station stop, and works the doors and lights.
class TrainMovementScript : public engine::Behaviour {
public:
    static TrainMovementScript* Instance();

    engine::Ref<engine::RigidBody> _EngineRigidBody;
    int m_iSpeedLimiterValue = 25;
    float m_fTrainSpeed = 0.0f;
    float _fTrainMoveVelocity = 0.0f;
    int _iConstantForMoveVelocity = 0;                            // scene
    std::vector<engine::Ref<engine::RigidBody>> _WheelRigidBodys; // scene
    float _fMaxSpeedOfTrain = 0.0f;                               // scene
    std::vector<engine::Ref<engine::GameObject>> _TrainLights;    // scene
    std::vector<engine::Ref<engine::GameObject>> _LeftSideDoorPoints;
    std::vector<engine::Ref<engine::GameObject>> _RightSideDoorPoints;
    std::vector<engine::Ref<engine::GameObject>> cameraPositions;
    bool ISKinematic = false;
    float fTrainMaximumTorque = 0.0f;
    bool ISBreak = false;
    float dragSpeed = 0.001f;
    float currentMaxSpeed = 0.0f;
    engine::Ref<TrainCollisionHandler> _scrEngineColliderScript;
    std::vector<Doors> _CompartmentDoors;
    float _fDoorOpenXVal = 0.0f;
    float _fDoorOpenZVal = 0.0f;
    float doorOpenTimer = 0.5f;
    std::vector<engine::Ref<engine::RigidBody>> _rigidBodiesToRemoveConsrtrain;

    /// The throttle that applies to this train (the opponent's in a race).
    float getSpeed() const;
    /// The brake that applies to this train.
    bool getBreak() const;
    bool lightsOn() const { return lightsOn_; }
    /// Set on the computer-driven race train, whose throttle and brake are the opponent's.
    bool isOpponent = false;

    void Awake() override;
    void Start() override;
    /// The movement step runs after every other per-frame update of the frame.
    void LateUpdate() override;

    void ResetSpeedLimiterValues(int SpeedLimit);
    void SetDataInStart() { ResetSpeedLimiterValues(60); }
    void SetLights(bool isVisible);
    void OpenDoor();
    void CloseDoor();
    void OnCollisionDisableLimits();
    void UpdateWheelRigidBodies();
    void RedefineMaximumLimitOfTrain();
    void CheckForStationStop();

private:
    void MoveDoors(bool open);
    static engine::Ref<TrainMovementScript> _instance;
    bool lightsOn_ = false;
};
