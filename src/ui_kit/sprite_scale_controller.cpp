/*
 * Fits a sprite to the camera view by computing one factor per axis and writing those that
 * stretchDirection selects. Start looks up the sprite and leaves the scaling to a routine.
 */
#include "ui_kit/sprite_scale_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "ui_kit/auto_scale.h"

void SpriteScaleController::Start() {
    sprite = engine::Ref<SpriteRenderer>(gameObject().GetComponent<SpriteRenderer>());
    StartRoutine(AtEndOfFrame());
}

engine::Routine SpriteScaleController::AtEndOfFrame() {
    // Timed sequences run after every Update of the frame, which is as late as the frame allows.
    SetScale();
    co_return;
}

void SpriteScaleController::SetScale() {
    // The bounds are divisors below, so a zero size leaves the scale as it is.
    if (!_mCamera || !sprite || sprite->size.x == 0.0f || sprite->size.y == 0.0f) {
        return;
    }
    const float S = _mCamera->orthographicSize;
    const float W = ScaleController::screenPixels.x;
    const float H = ScaleController::screenPixels.y;
    // With orthographicSize 5, ratio 2, a 1280x720 screen, a 10x10 sprite and no offset, X is
    // about 1.78 and Y is 1.
    const float X = offset.x + S * ratio / H * W / sprite->size.x;
    const float Y = offset.y + S * ratio / sprite->size.y;
    glm::vec3& s = transform().localScale;
    switch (stretchDirection) {
    case Stretch::Horizontal:
        s.x = X;
        break;
    case Stretch::Vertical:
        s.y = Y;
        break;
    case Stretch::Both:
        s.x = X;
        s.y = Y;
        break;
    // Uses the width factor for both axes, which keeps the sprite's proportions.
    case Stretch::SpriteObject:
        s.x = X;
        s.y = X;
        break;
    }
}
