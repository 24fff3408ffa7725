/*
 * Lays rail pieces end to end on one running coordinate and converts between that coordinate and
 * world positions. Append and Prepend extend either end without renumbering existing stretches,
 * while DropAhead and DropBehind trim them. Each stretch holds a geometry copy, which PoseAt and
 * Project use instead of asking the piece again. Lookups need a non-empty path.
 */
#include "engine/physics/track_path.h"

#include <algorithm>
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
    // The new piece ends where the path began: with start() at 10 and a length of 4 it starts at
    // 6.
    const double at = (stretches_.empty() ? 0.0 : start()) - g.length;
    stretches_.push_front({g, Ref<RailPiece>(&piece), at});
}

const TrackPath::Stretch& TrackPath::StretchAt(double u) const {
    const std::size_t count = stretches_.size();
    // Past either end the end stretch answers, as a search would find.
    if (u >= stretches_.back().start) {
        last_ = count - 1;
        return stretches_.back();
    }
    if (u < stretches_.front().end()) {
        last_ = 0;
        return stretches_.front();
    }
    // Inside: the first stretch ending after u. Walk from the last answer toward it.
    std::size_t i = std::min(last_, count - 1);
    // A coordinate exactly on a joint belongs to the later stretch, because an end is exclusive
    // here.
    while (i > 0 && u < stretches_[i - 1].end()) {
        --i;
    }
    while (i + 1 < count && u >= stretches_[i].end()) {
        ++i;
    }
    last_ = i;
    return stretches_[i];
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
        // Strict comparison keeps the earlier stretch on a tie, such as a point nearest to a
        // joint.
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
    // One stretch always survives, so start() and end() stay valid.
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
