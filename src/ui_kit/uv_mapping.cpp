/*
 * Adds speed times frame time to Val on each enabled axis, so the scroll rate does not depend on
 * the frame rate.
 */
#include "ui_kit/uv_mapping.h"

#include "engine/core/clock.h"
#include "engine/core/game_object.h"

void UVMapping::Start() {
    if (!_Material) {
        _Material = engine::Ref<MainTextureOffset>(gameObject().GetComponent<MainTextureOffset>());
    }
    // Starting from the material's own offset avoids a jump on the first update.
    if (_Material) {
        Val = _Material->offset;
    }
}

void UVMapping::Update() {
    const float dt = engine::Time::deltaTime();
    if (mb_IsXMovement) {
        Val.x += mf_XSpeed * dt;
    }
    if (mb_IsYMovement) {
        Val.y += mf_YSpeed * dt;
    }
    if ((mb_IsXMovement || mb_IsYMovement) && _Material) {
        _Material->offset = Val;
    }
}
