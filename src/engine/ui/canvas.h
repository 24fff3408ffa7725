#pragma once

#include <vector>

#include "engine/core/behaviour.h"

namespace engine {

/// The root of a group of UI elements. Disabling the canvas (the behaviour's enabled flag) hides
/// its whole subtree and makes it deaf to touches, which is how popups are shown and hidden.
///
/// Canvases with a higher sortOrder are drawn over (and take touches before) lower ones; equal
/// orders go by creation, later on top. A canvas nested inside another is drawn in place with its
/// parent's order unless it sets overrideSorting.
class Canvas : public Behaviour {
public:
    Canvas();
    ~Canvas() override;

    int sortOrder = 0;
    bool overrideSorting = false;

    /// Creation sequence, the tie-break between canvases of equal order.
    unsigned long long sequence() const { return sequence_; }
    /// True when no canvas sits above this one.
    bool isRoot() const;

    /// Every canvas that exists, in creation order (of any engine).
    static const std::vector<Canvas*>& All();

private:
    unsigned long long sequence_;
};

} // namespace engine
