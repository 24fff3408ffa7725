#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

/// A popup's entry animation: the buttons (children) scale in one after another.
class ButtonAnims : public engine::Behaviour {
public:
    float stagger = 0.08f;
    float duration = 0.25f;

    /// Runs the entry animations (on unscaled time, so a paused game still animates its popup).
    void CallAllAnims();
    /// Puts every element back to its shown size at once.
    void ReverseAll();
    int playCount = 0;
};
