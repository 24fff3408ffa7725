#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"

/// Falling snow or rain around the camera: a block of flakes or streaks that follows the view
/// and drifts down, wrapping so it never runs out.
class WeatherEffect : public engine::Behaviour {
public:
    bool snow = false;
    float fallSpeed = 6.0f;

    /// Builds the effect's mesh on `object`.
    static void Build(engine::GameObject& object, bool snow);
    void LateUpdate() override;

private:
    float drop_ = 0.0f;
};
