#pragma once

#include <glm/glm.hpp>

namespace engine {

/// Where a finger is in its life. Every live touch has exactly one phase per frame: a finger that
/// went down and up between two frames shows Began in one frame and Ended in the next.
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen (or the mouse pointer while its button is held).
///
/// Positions are in the UI reference space: 1280x720, origin at the top-left corner, y pointing
/// DOWN, whatever the window size (the window's producer converts from pixels).
struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};
    /// Movement since the previous frame, in reference units.
    glm::vec2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::Began;

    bool live() const { return phase != TouchPhase::Ended && phase != TouchPhase::Canceled; }
};

} // namespace engine
