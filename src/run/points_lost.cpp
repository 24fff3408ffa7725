/*
 * Turns a run's fault counts into popup text by pricing each kind with the shared rule costs and
 * joining the non-empty lines.
 */
#include "run/points_lost.h"

#include <cmath>

namespace {
using namespace rule_costs;

void AddLine(std::string& out, const std::string& line) {
    if (!out.empty()) {
        out += '\n';
    }
    out += line;
}

// Gives "1 missed horn" but "2 missed horns"; only nouns that take a plain s will read correctly.
std::string Times(int n, const char* one) {
    return std::to_string(n) + " " + one + (n == 1 ? "" : "s");
}
} // namespace

std::string PointsLostText(const PointsLost& lost, bool campaign) {
    const char* unit = campaign ? " XP" : " coins";
    std::string out;
    if (lost.hornsMissed > 0) {
        // Two missed horns read "-200 XP" in the campaign (2 * 100) and "-100 coins" in the
        // endless mode (2 * 50).
        const int cost = lost.hornsMissed * (campaign ? kHornPoints : kHornCoins);
        AddLine(out, Times(lost.hornsMissed, "missed horn") + ": -" + std::to_string(cost) + unit);
    }
    if (lost.signalsRun > 0) {
        const int cost = lost.signalsRun * (campaign ? kSignalPoints : kSignalCoins);
        AddLine(out, Times(lost.signalsRun, "red signal") + " run: -" + std::to_string(cost) + unit);
    }
    // Whole seconds only: the points come once a second, so a part second never cost any.
    const int seconds = static_cast<int>(std::floor(lost.secondsOverLimit));
    // 3.7 s is floored to 3 and listed as -15 XP; 0.9 s becomes 0 and gets no line.
    if (campaign && seconds > 0) {
        AddLine(out, std::to_string(seconds) + " s over the speed limit: -" +
                         std::to_string(seconds * kPointsPerSecond) + unit);
    }
    if (out.empty()) {
        out = campaign ? "No points lost" : "No coins lost";
    }
    return out;
}
