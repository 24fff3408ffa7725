#pragma once

#include "engine/core/behaviour.h"

/// The tap feedback of a scene object: a squash, a flash and/or a hop, unless it is already
/// animating.
class OnMouseDownEffect : public engine::Behaviour {
public:
    bool scale = false;
    bool fade = false;
    bool posY = false;

    void Awake() override;

    /// The pointer was pressed on the object.
    void OnMouseDown();
};
