#pragma once

namespace engine {
class Engine;
}

/// The autopilot's race driving: flat out on its own track, its switches thrown as soon as a
/// branch is lit, and a stop short of every race signal's exit until that signal clears, since
/// running one loses the race. Only the player's controls are touched.
class RacePilot {
public:
    /// One frame; true in a race, so the campaign driving keeps off.
    bool Drive(engine::Engine& engine);

private:
    void HoldBrake(engine::Engine& engine, bool hold);
    void SetThrottle(engine::Engine& engine, float value);

    bool braking_ = false;
    float throttle_ = -1.0f;
    double lastThrottleChange_ = -1.0;
    double lastBranchTry_ = -10.0;
};
