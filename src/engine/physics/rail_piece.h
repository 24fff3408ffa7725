#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/physics/rail_geometry.h"

namespace engine {

class PhysicsModule;

/// One piece of track on a scene object: its transform places the piece's start, heading along
/// its local +Z. A piece's end joins the start of every piece that begins at the same world point
/// with the same heading, found afresh whenever a vehicle reaches that end, so moving a section
/// onto another section's head connects them with nothing else to do.
///
/// A switch is two pieces starting at the same point; a vehicle takes the first one (in creation
/// order) whose rails are enabled. Rails are enabled while the flag is set, the object is active
/// and, if the object carries colliders (the rails a switch swaps), at least one is enabled.
class RailPiece : public Component {
public:
    RailPiece();
    RailPiece(RailKind pieceKind, float pieceLength, float turnRadius = 0.0f, float pieceGradient = 0.0f);
    ~RailPiece() override;

    RailKind kind = RailKind::Straight;
    /// Distance along the rails from start to end.
    float length = 10.0f;
    /// For arcs: positive turns right (toward +X), negative left.
    float radius = 0.0f;
    /// Rise per metre of horizontal run.
    float gradient = 0.0f;

    bool railsEnabled() const;
    void SetRailsEnabled(bool enabled) { railsFlag_ = enabled; }

    /// The piece's shape in world space now.
    RailGeometry geometry() const;
    TrackPose PoseAt(float s) const { return geometry().PoseAt(s); }
    glm::vec3 worldStart() const;
    glm::vec3 worldEnd() const;

    /// Creation order, the tie-break between pieces that start at the same point.
    std::uint64_t order() const { return order_; }

    void OnActiveChanged(bool activeInHierarchy) override;

private:
    friend class PhysicsModule;
    bool railsFlag_ = true;
    std::uint64_t order_;
    PhysicsModule* module_ = nullptr;
};

} // namespace engine
