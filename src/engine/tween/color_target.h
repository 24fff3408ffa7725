#pragma once

#include <glm/vec4.hpp>

namespace engine {

/// Something with a colour the tweening library can animate (an image, a text). A component
/// implements it next to Component; colour and alpha tweens find it on their object with a cast.
class IColorTarget {
public:
    virtual ~IColorTarget() = default;
    /// Current colour, RGBA in [0, 1].
    virtual glm::vec4 tweenColor() const = 0;
    virtual void setTweenColor(glm::vec4 color) = 0;
};

} // namespace engine
