#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/render/mesh_data.h"
#include "engine/render/mesh_renderer.h"

class TrainMovementScript;

/// The speed and power readouts on the cab desk: they show the train's measured speed and the
/// throttle the driver has set, the same values the on-screen speedometer and power slider show.
class CabReadouts : public engine::Behaviour {
public:
    engine::Ref<TrainMovementScript> train;
    /// Digit places from the left; leading zeros are left dark.
    std::vector<engine::Ref<engine::MeshRenderer>> speedDigits;
    /// One mesh per digit 0 to 9, shared by every place.
    std::array<std::shared_ptr<const engine::MeshData>, 10> digitMeshes;
    /// Scaled along X from 0 (no power) to 1 (full power).
    engine::Ref<engine::MeshRenderer> powerBar;

    void LateUpdate() override;

    /// The digits shown for `speed` in `places` places, leftmost first; -1 leaves a place dark.
    static std::vector<int> DigitsFor(int speed, int places);
};
