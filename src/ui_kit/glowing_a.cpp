/*
 * Adds up frame time and swaps the image's colour whenever the total reaches `f_Targettimer`.
 */
#include "ui_kit/glowing_a.h"

#include "engine/core/clock.h"
#include "engine/core/game_object.h"
#include "engine/ui/image.h"

void glowingA::Update() {
    f_timer += engine::Time::deltaTime();
    if (f_timer < f_Targettimer) {
        return;
    }
    colorTag = colorTag == 0 ? 1 : 0;
    if (auto* image = gameObject().GetComponent<engine::Image>()) {
        image->color = colorTag == 1 ? _color2 : _color1;
    }
    // The overshoot is dropped, so a phase can last slightly longer than `f_Targettimer`.
    f_timer = 0.0f;
}
