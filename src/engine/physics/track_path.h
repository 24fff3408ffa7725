#pragma once

#include <deque>

#include "engine/core/ref.h"
#include "engine/physics/rail_geometry.h"
#include "engine/physics/rail_piece.h"

namespace engine {

/// The run of pieces a vehicle occupies and has passed, as one line measured in metres.
/// Each stretch keeps the piece's shape as it was when the vehicle came onto it, so trailing
/// bodies follow the branch the front took even if switches are thrown or sections moved since.
class TrackPath {
public:
    struct Stretch {
        RailGeometry geometry;
        Ref<RailPiece> piece;
        double start = 0.0; // path coordinate of the piece's start
        double end() const { return start + geometry.length; }
    };

    bool empty() const { return stretches_.empty(); }
    void Clear() { stretches_.clear(); }
    double start() const { return stretches_.front().start; }
    double end() const { return stretches_.back().end(); }
    const Stretch& first() const { return stretches_.front(); }
    const Stretch& last() const { return stretches_.back(); }
    const std::deque<Stretch>& stretches() const { return stretches_; }

    void Reset(RailPiece& piece, double start);
    void Append(RailPiece& piece);
    void Prepend(RailPiece& piece);

    /// Pose at path coordinate `u` (clamped to the path).
    TrackPose PoseAt(double u) const;
    /// The stretch holding `u` (the nearest end one outside the path). Starts from the stretch
    /// the last call found: a vehicle asks for its bodies' poses front to back, step after step,
    /// so the answer is nearly always that one or its neighbour.
    const Stretch& StretchAt(double u) const;
    /// Path coordinate nearest to a world point.
    double Project(const glm::vec3& world, float* distance = nullptr) const;

    /// Drops stretches lying wholly beyond `u`: nothing occupies them, so the next pass decides
    /// the branch afresh.
    void DropAhead(double u);
    /// Drops stretches ending before `u`, keeping at least one.
    void DropBehind(double u);

private:
    std::deque<Stretch> stretches_;
    mutable std::size_t last_ = 0; // where StretchAt found the last answer; may be out of range
};

} // namespace engine
