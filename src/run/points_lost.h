#pragma once

#include <string>

/// What the run's rules take for each fault and give for each second driven within the limit;
/// the rules apply them and the result popups list them, so the two never disagree.
namespace rule_costs {
inline constexpr int kHornPoints = 100;
inline constexpr int kSignalPoints = 100;
inline constexpr int kPointsPerSecond = 5;
inline constexpr int kHornCoins = 50;
inline constexpr int kSignalCoins = 100;
} // namespace rule_costs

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
