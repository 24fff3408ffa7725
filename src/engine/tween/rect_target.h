#pragma once

#include <glm/vec2.hpp>

namespace engine {

/// An interface rectangle whose anchored position the tweening library can animate.
/// Implemented by the UI's rect transform component.
class IRectTarget {
public:
    virtual ~IRectTarget() = default;
    virtual glm::vec2 tweenAnchoredPosition() const = 0;
    virtual void setTweenAnchoredPosition(glm::vec2 position) = 0;
};

} // namespace engine
