#pragma once

#include <string>

/// What a run's driver did that cost points (or coins, in the endless mode), for the result
/// popups: a player who lost a star should see where it went.
struct PointsLost {
    int hornsMissed = 0;
    int signalsRun = 0;
    /// Time driven above the speed limit; no experience is earned meanwhile.
    float secondsOverLimit = 0.0f;
};

/// The result popups' lines, one per kind of loss with its count and cost, or a single line
/// saying nothing was lost. A campaign run loses points; the endless mode loses coins for
/// horns and signals, and driving too fast there costs nothing, so it is not listed.
std::string PointsLostText(const PointsLost& lost, bool campaign);
