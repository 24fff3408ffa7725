#pragma once

#include <algorithm>
#include <cmath>

/// The arithmetic the pilots plan their braking with, on the speeds the HUD shows: a shown speed
/// is the whole part of the squared speed in metres a second, divided by 5.
namespace braking_plan {

/// Metres a second behind a shown speed.
inline double ShownToMetres(double shown) {
    return std::sqrt(std::max(0.0, shown) * 5.0);
}
inline double MetresToShown(double v) {
    return v * v / 5.0;
}

/// The fastest a train may go now to be down to `vEnd` (m/s) after `distance` metres, braking at
/// `deceleration` (m/s^2); a distance behind the train counts as none.
inline double SpeedToReach(double vEnd, double deceleration, double distance) {
    return std::sqrt(vEnd * vEnd + 2.0 * deceleration * std::max(0.0, distance));
}

/// Whether the brake should be held: on when the train must stop or runs more than `onAbove` over
/// the allowed speed, off once it is under the allowed speed plus `offBelow` (a margin below the
/// on-margin, so the brake does not chatter), otherwise as it is.
inline bool BrakeWanted(bool braking, bool mustStop, double v, double allowed, double onAbove,
                        double offBelow) {
    if (mustStop || v > allowed + onAbove) {
        return true;
    }
    if (braking && v < allowed + offBelow) {
        return false;
    }
    return braking;
}

} // namespace braking_plan
