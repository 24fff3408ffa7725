#pragma once

#include "engine/core/behaviour.h"

/// Kind of a trigger volume along the track.
enum class eTRIGGER_STATE : int {
    None = 0,
    SpeedLimiter = 1,
    Horn = 2,
    HornGateClose = 3,
    DirectionChangeEnable = 4,
    StationStop = 5,
    DirectionChangeDisable = 6,
    AITrainStart = 7,
    AICarStart = 8,
    TrainSignalAlert = 9,
    TrainSignalAlertExit = 10,
    LeftTrainStationTrigger = 11,
    RightTrainStationTrigger = 12,
    StaticCameraEntry = 13,
    StaticCameraExit = 14,
    TunnelStaticCameraEntry = 15,
    TunnelStaticCameraExit = 16,
    TrainSignalAlertMP = 17,
    TrainSignalAlertExitMP = 18,
};

/// Branch of a switch.
enum class eDIRECTION_TO_CHANGE : int { None = 0, Left = 1, Right = 2 };

/// What a trigger volume is and what it asks of the train. All fields are scene content.
class TriggerPropertiesForTrain : public engine::Behaviour {
public:
    eTRIGGER_STATE mTriggerState = eTRIGGER_STATE::None;
    int SpeedLimit = 0;
    eDIRECTION_TO_CHANGE mDirection = eDIRECTION_TO_CHANGE::None;
    bool mb_IsFakeDirectionAvalaiable = false;
    eDIRECTION_TO_CHANGE mFakeDirection = eDIRECTION_TO_CHANGE::None;

    /// Outside a race, a switch entry enables its own box collider (entries may be stored disabled).
    void Start() override;
    /// The branch armed when the engine enters this switch zone.
    eDIRECTION_TO_CHANGE ArmedDirection() const {
        return mb_IsFakeDirectionAvalaiable ? mFakeDirection : mDirection;
    }
};
