/*
 * Steps through sprite names in a routine that waits between frames. Start plays it only when
 * fromStart is set; otherwise AnimateTexture must be called.
 */
#include "ui_kit/ui_animation.h"

#include "engine/core/game_object.h"

void UIAnimation::Start() {
    if (!_target) {
        _target = engine::Ref<engine::GameObject>(&gameObject());
    }
    if (fromStart) {
        AnimateTexture();
    }
}

void UIAnimation::AnimateTexture() {
    StartRoutine(Frames());
}

engine::Routine UIAnimation::Frames() {
    // With loop set, an empty list would spin below without ever reaching the wait.
    if (!sprites || _loading.empty()) {
        co_return;
    }
    do {
        for (std::size_t i = 0; i < _loading.size(); ++i) {
            if (_spriteTarget) {
                _spriteTarget->sprite = _loading[i];
            }
            co_await engine::Wait(delay);
        }
    } while (loop);
}
