/*
 * Lays rail pieces end to end on one coordinate, so a place anywhere on the run is a single
 * number. Append and Prepend extend the run, the Drop methods trim it, and the lookups turn a
 * coordinate into a pose or a world point into a coordinate. The lookups need at least one
 * stretch.
 */
#include "engine/physics/track_path.h"

#include <limits>

namespace engine {

void TrackPath::Reset(RailPiece& piece, double start) {
    stretches_.clear();
    stretches_.push_back({piece.geometry(), Ref<RailPiece>(&piece), start});
}

void TrackPath::Append(RailPiece& piece) {
    const double at = stretches_.empty() ? 0.0 : end();
    stretches_.push_back({piece.geometry(), Ref<RailPiece>(&piece), at});
}

void TrackPath::Prepend(RailPiece& piece) {
    RailGeometry g = piece.geometry();
    // The new piece ends where the path began, so coordinates may go negative: 20 m put before
    // start 0 begins at -20.
    const double at = (stretches_.empty() ? 0.0 : start()) - g.length;
    stretches_.push_front({g, Ref<RailPiece>(&piece), at});
}

const TrackPath::Stretch& TrackPath::StretchAt(double u) const {
    // Few stretches are ever held, and the front and rear bodies sit at the ends: scan from both.
    if (u >= stretches_.back().start) {
        return stretches_.back();
    }
    // A u before the path's start already satisfies the first test and yields the front stretch.
    for (const Stretch& s : stretches_) {
        if (u < s.end()) {
            return s;
        }
    }
    return stretches_.back();
}

TrackPose TrackPath::PoseAt(double u) const {
    const Stretch& s = StretchAt(u);
    return s.geometry.PoseAt(u - s.start);
}

double TrackPath::Project(const glm::vec3& world, float* distance) const {
    double best = start();
    float bestDistance = std::numeric_limits<float>::max();
    for (const Stretch& s : stretches_) {
        const TrackProjection p = s.geometry.Project(world);
        if (p.distance < bestDistance) {
            bestDistance = p.distance;
            best = s.start + p.s;
        }
    }
    if (distance) {
        *distance = bestDistance;
    }
    return best;
}

void TrackPath::DropAhead(double u) {
    while (stretches_.size() > 1 && stretches_.back().start > u) {
        stretches_.pop_back();
    }
}

void TrackPath::DropBehind(double u) {
    while (stretches_.size() > 1 && stretches_.front().end() < u) {
        stretches_.pop_front();
    }
}

} // namespace engine
