#pragma once

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/ui/image.h"

/// A flip-book: shows its frames one after another on an image, `delay` seconds each, once or
/// looping; the last frame stays when it ends. Stops when its object is hidden.
class UIAnimation : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> _target;
    /// The frames, by sprite name.
    std::vector<std::string> _loading;
    float delay = 0.1f;
    bool sprites = false;
    bool loop = false;
    bool fromStart = false;
    /// The image that shows the frames.
    engine::Ref<engine::Image> _spriteTarget;

    void Start() override;

    /// Starts the frame sequence.
    void AnimateTexture();

private:
    engine::Routine Frames();
};
