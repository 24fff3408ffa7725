#pragma once

namespace engine {
class Engine;
}

/// The autopilot's part in the tutorial: it does what each instruction asks (taps the camera
/// button, pushes the throttle, holds the brake, sounds the horn), presses OK where the panel
/// shows it, and presses the tutorial-complete popup's continue button. Like the rest of the
/// autopilot it only touches the player's controls.
class TutorialPilot {
public:
    /// One frame; true while the tutorial has the controls, so the driving autopilot keeps off.
    bool Drive(engine::Engine& engine);

private:
    void Tap(engine::Engine& engine, const char* name);
    void HoldBrake(engine::Engine& engine, bool hold);

    double nextAction_ = 0.0;
    bool braking_ = false;
    bool continued_ = false;
    bool hornSounded_ = false;
};
