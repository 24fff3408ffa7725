#pragma once

#include <glm/glm.hpp>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

/// The modes a free-look camera can be in, in this order from 0.
enum class CAMERA_MODE : int { FreeHand, DriverView, StationView, InitialView, CrashView, LevelCompleteView };

/// A free-look camera: in its free modes one finger across the middle half of the screen orbits
/// it around a centre and two fingers pinch its field of view, both carrying on a little after
/// the fingers stop; in the driver and station modes it sits on a fixed anchor. Touches count
/// in the reference space with y up, as screen pixels do on a phone.
class CameraTouchMovementControl : public engine::Behaviour {
public:
    static CameraTouchMovementControl* Instance();

    CAMERA_MODE eCAMERAMODE = CAMERA_MODE::FreeHand;
    engine::Ref<engine::GameObject> _tFreeHandPos, _tDriverView, _tStationView;
    engine::Ref<engine::GameObject> target;
    float distance = 10.0f;
    float response = 0.1f;
    float yMinLimit = 10.0f, yMaxLimit = 80.0f;
    float zoomResponse = 0.1f;
    float zoomMinimum = 25.0f, zoomMaximum = 75.0f;
    float fieldOfView = 60.0f;
    bool isSingleTouchEnabled = false, isMultiTouchEnabled = false;
    glm::vec3 initialPos{0.0f};
    float xDiff = 0.0f, yDiff = 0.0f;
    float xOffset = 0.0f, yOffset = 0.0f;
    float diffInMag = 0.0f;
    glm::vec3 eulerAngle{0.0f};
    float touchLeftLimit = 0.0f, touchRightLimit = 0.0f;

    void Start() override;
    void Update() override;

    /// Moves the camera onto the anchor of its mode; in FreeHand it also jumps to the orbit
    /// centre with a field of view of 60 for this frame.
    void OnChangeCameraButtonClick();

private:
    void ReadTouches();
    bool InBand(float x) const { return x > touchLeftLimit && x < touchRightLimit; }

    static engine::Ref<CameraTouchMovementControl> _instance;
};
