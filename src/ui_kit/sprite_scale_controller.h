#pragma once

#include <glm/glm.hpp>

#include "engine/core/behaviour.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

enum class Stretch { Horizontal = 0, Vertical = 1, Both = 2, SpriteObject = 3 };

/// What a sprite backdrop needs to know of the orthographic camera that shows it.
class OrthographicCamera : public engine::Component {
public:
    /// Half the height of the view, in world units.
    float orthographicSize = 5.0f;
};

/// A flat sprite in the world and the size of its bounds, in world units.
class SpriteRenderer : public engine::Component {
public:
    glm::vec2 size{1.0f};
};

/// Scales a sprite backdrop once, at the end of its first frame, so it covers the screen whatever
/// the screen's shape.
class SpriteScaleController : public engine::Behaviour {
public:
    Stretch stretchDirection = Stretch::Both;
    engine::Ref<OrthographicCamera> _mCamera;
    float ratio = 0.0f;
    glm::vec2 offset{0.0f};
    engine::Ref<SpriteRenderer> sprite;

    void Start() override;

    /// Sets the scale from the camera, the screen (ScaleController::screenPixels) and the bounds.
    void SetScale();

private:
    engine::Routine AtEndOfFrame();
};
