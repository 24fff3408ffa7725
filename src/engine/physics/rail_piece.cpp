/*
 * Gives a scene object a stretch of track. The shape is rebuilt from the transform on each call,
 * so moving the object moves its rails at once. Registration with the physics module follows the
 * object's active state, and the destructor removes a piece that is still registered.
 */
#include "engine/physics/rail_piece.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_module.h"

namespace engine {

namespace {
std::uint64_t g_nextPieceOrder = 1;
} // namespace

RailPiece::RailPiece() : order_(g_nextPieceOrder++) {}

RailPiece::RailPiece(RailKind pieceKind, float pieceLength, float turnRadius, float pieceGradient)
    : kind(pieceKind), length(pieceLength), radius(turnRadius), gradient(pieceGradient),
      order_(g_nextPieceOrder++) {}

RailPiece::~RailPiece() {
    if (module_) {
        module_->Remove(*this);
    }
}

bool RailPiece::railsEnabled() const {
    if (!railsFlag_ || isDestroyed() || !gameObject().activeInHierarchy()) {
        return false;
    }
    // Tells an object without live colliders, whose rails count as enabled, from one whose
    // colliders are all disabled, whose rails are off. One enabled collider settles it early.
    bool anyCollider = false;
    for (const auto& c : gameObject().components()) {
        if (auto* collider = dynamic_cast<const Collider*>(c.get()); collider && !collider->isDestroyed()) {
            if (collider->enabled()) {
                return true;
            }
            anyCollider = true;
        }
    }
    return !anyCollider;
}

RailGeometry RailPiece::geometry() const {
    RailGeometry g;
    g.kind = kind;
    g.length = length;
    g.radius = radius;
    g.gradient = gradient;
    g.origin = transform().position();
    g.rotation = transform().rotation();
    return g;
}

glm::vec3 RailPiece::worldStart() const {
    return transform().position();
}

glm::vec3 RailPiece::worldEnd() const {
    return geometry().EndPose().position;
}

void RailPiece::OnActiveChanged(bool activeInHierarchy) {
    PhysicsModule::SyncRegistration(*this, activeInHierarchy);
}

} // namespace engine
