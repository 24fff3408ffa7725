#pragma once

namespace engine {

/// Frame and fixed-step time. The engine owns one; game code reads it through `Time`.
struct Clock {
    static constexpr float kFixedDeltaTime = 0.02f;

    float timeScale = 1.0f;
    float deltaTime = 0.0f;         // scaled frame time
    float unscaledDeltaTime = 0.0f; // real (or fixed headless) frame time
    double time = 0.0;              // scaled time since start
    double unscaledTime = 0.0;      // unscaled time since start
    double fixedTime = 0.0;         // scaled time of the last fixed step
    long long frameCount = 0;
    bool inFixedStep = false;
    /// How many fixed steps' worth a force or torque added right now stands for: 1 inside a
    /// fixed step (and between frames), the frame's share of a step during the rest of a frame.
    /// Forces pile up until the next step, so without this a fast machine would push harder.
    float forceShare = 1.0f;
};

/// Read access to the running engine's clock, the way behaviours expect to see time.
struct Time {
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime() { return Clock::kFixedDeltaTime; }
    static double time();
    static double unscaledTime();
    static float timeScale();
    static void setTimeScale(float scale);
    static long long frameCount();
};

} // namespace engine
