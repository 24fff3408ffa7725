#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace engine {
class Transform;
class GameObject;
} // namespace engine

/// A switch: two groups of rails, of which only one is solid at a time. The train rolls onto
/// whichever group is solid, so throwing the switch is swapping the groups.
class TrackChangeHandler : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> _CurrentTrack; // children carry the through rails
    engine::Ref<engine::GameObject> _NewTrack;     // children carry the diverging rails

    void Start() override { OnResetChangeTrack(); }
    /// Throws the switch to the diverging rails.
    void OnChangeTrackClick();
    /// Sets the switch back to the through rails.
    void OnResetChangeTrack();
    /// Whether the diverging rails are the solid ones.
    bool IsDiverging() const { return diverging_; }

    /// Enables or disables every collider and rail among the children of `group`.
    static void SetGroupSolid(engine::GameObject& group, bool solid);

private:
    bool diverging_ = false;
};

class TrackChangeHandler;

/// A switch as the endless patterns and the race track list them, in the order the train meets them.
struct TrackInfo {
    engine::Ref<TrackChangeHandler> trackChanger;
    engine::Ref<engine::GameObject> startCollider;
};
